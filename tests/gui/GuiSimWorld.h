// The Qt front end started on a simulated mainframe: a start directory with
// TAVREL.DAT, FIRMWARE and ARCHIVE, two frames of modules (three in their
// debuggers, one running its firmware, one of another maker), the Qt port
// with the load progress recorded, and helpers to act on the real window.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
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
  // "title|percentage" at each step.
  std::vector<std::string> loadSteps;
};

class GuiSimWorld {
 public:
  GuiSimWorld();
  ~GuiSimWorld();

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

  std::string StartDir() const { return world_.StartDir(); }
  const SimMainframe& Mainframe() const { return mf_; }

  SimGuiPort port;

 private:
  StartupWorld world_;
  SimMainframe mf_;
  std::unique_ptr<QtTavrelApp> app_;
};

}  // namespace tavrel::test
