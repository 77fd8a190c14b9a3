// The Qt front end started on a simulated mainframe, with the Qt port noting
// the load progress and helpers to act on the real window. Either a small
// mainframe of the tests (a start directory with TAVREL.DAT, FIRMWARE and
// ARCHIVE; two frames: three modules in their debuggers, one running its
// firmware, one of another maker) or the demo that `tavrel-sim init --demo`
// writes, run as scripts/demo runs it.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "SimMainframe.h"
#include "StartupWorld.h"
#include "ui/QtTavrelApp.h"

class QAction;

namespace tavrel {
class CDeviceListBox;
class CMainFrame;
}  // namespace tavrel

namespace tavrel::test {

// The Qt port that also notes what the load progress window showed.
class SimGuiPort : public RecordingQtPort {
 public:
  void SetLoadProgress(const std::string& percentText, double fraction) override;
  void OpenArchiveProgress(const std::string& title) override;
  Answer AskYesNoDialog(const std::string& text) override;
  // The topic F1 would open in each question, as it was asked.
  std::vector<int> questionTopics;
  // "title|percentage" at each step.
  std::vector<std::string> loadSteps;
  // Clicks Cancel in the archive window as soon as it is up, before the
  // read gets its first block.
  bool cancelArchiveAtOnce = false;
};

class GuiSimWorld {
 public:
  enum class Mainframe { Small, Demo };
  explicit GuiSimWorld(Mainframe which = Mainframe::Small);
  ~GuiSimWorld();
  // Whether this build's tavrel-sim can write the demo.
  static bool DemoAvailable();

  // Starts the application with this command line; false when start-up
  // ended the program.
  bool Start(const std::string& commandLine);
  void Stop();

  CMainFrame* Frame() const;
  CDeviceListBox* Upper() const;
  CDeviceListBox* Lower() const;
  static QStringList Lines(const CDeviceListBox* list);

  // Clicks the entry of the list whose line contains the position text.
  void Click(CDeviceListBox* list, const QString& position) const;
  // Whether the menu item of the command is enabled once its menu opens.
  bool EnabledWhenMenuOpens(unsigned command) const;
  // Enters the code in the password dialog the password item opens.
  void EnterPassword(const QString& code) const;

  // What a Load through the menu showed on its way.
  struct LoadSeen {
    QString fileTitle, fileFolder, fileProposed, question, questionTitle, completion,
        completionTitle;
  };
  // Highlights the module, opens the Execute menu and runs Load firmware:
  // picks the file in the file dialog, answers Yes and closes the
  // completion box. Other windows the load opens are the caller's to
  // expect (WhenModal before the call).
  LoadSeen Load(const QString& position, const QString& fileName);
  // How long a whole command may take under the sanitizers.
  static constexpr int kCommandLimitMs = 60000;

  // The demo only: time-outs last for real (the mainframe's real_timeouts),
  // and the window talks to the mainframe through the test VISA shim with
  // these rules (see VisaShim.cpp). Before Start.
  void UseRealTimeouts();
  void ThroughShim(const std::string& rules);

  // Runs tavrel-sim with the arguments and waits; its exit status.
  int Tool(const std::vector<std::string>& arguments) const;

  const std::string& StartDir() const { return startDir_; }
  const std::string& SimDir() const { return simDir_; }

  SimGuiPort port;

 private:
  std::optional<StartupWorld> world_;
  std::optional<SimMainframe> mf_;
  // The demo: one folder is start directory and mainframe.
  std::optional<TempDir> demoBase_;
  std::vector<std::unique_ptr<ScopedEnv>> demoEnv_;
  std::string previousDir_;
  std::string startDir_;
  std::string simDir_;
  std::unique_ptr<QtTavrelApp> app_;
};

}  // namespace tavrel::test
