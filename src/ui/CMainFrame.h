// The main window: menu bar of the access level, the view with the two
// instrument lists, and the status bar with the commands' prompts.
#pragma once

#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

#include "engine/BatchReport.h"
#include "engine/ModuleSummaries.h"

#include "ui/HistoryDlg.h"
#include "ui/InstrumentListSource.h"

class QLabel;

namespace tavrel {

class CTavrelView;
class ModuleDetailsPane;
class RackPicture;
struct MenuBar;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(InstrumentListSource source);
  ~CMainFrame() override;

  // Installs the menu of the access level; a level outside 0..3 reports
  // "Internal Error" (171) and keeps the menu there is. Always succeeds.
  bool SetMenuForLevel(int level);

  CTavrelView* View() const { return view_; }
  // The pane beside the lists that tells about the module in hand.
  ModuleDetailsPane* Details() const { return details_; }
  // The picture of the mainframe(s) above the pane.
  RackPicture* Rack() const { return rack_; }
  // A click in the rack: the module alone highlighted in its list, and in
  // hand in the pane.
  void SelectModule(int deviceIndex);
  // The report of the last command that worked on a module, which the
  // states take its word from; nullptr: none yet.
  const BatchReport* LastReport() const { return lastReport_ ? &*lastReport_ : nullptr; }
  // Runs the pane's action on the module: it alone is highlighted in the
  // upper list and the command that fits runs as its menu item does.
  void RunNextAction(int deviceIndex, int action);
  // Shows the module's place in the details pane (a list's or the rack's
  // click); -1: none.
  void ShowDetails(int deviceIndex);
  QStatusBar* StatusBar() const { return m_pStatusBar; }
  // The installed menu's item of a command; nullptr when it has none.
  QAction* CommandAction(unsigned command) const;
  // Applies the enabling rules to every item, as opening a menu does.
  void UpdateCommandStates();
  // Runs a command as its menu item does: the frame's own commands here,
  // the others through the application's command dispatcher, which runs
  // them only while the core's rules enable them.
  void RunCommand(unsigned command);

  // The frame's own commands.
  void OnAppExit();
  // F5: scans the VXI system again and refills the lists, as after a
  // command that wrote firmware.
  void OnRescan();
  void OnViewStatusBar();
  // Opens the history view, or brings it forward and reads the file again.
  void OnViewHistory();
  // The history view narrowed to one module (the details pane's button).
  void OnModuleHistory(const QString& position);
  // Highlights exactly the modules of the upper list that have newer
  // firmware in the firmware folder.
  void OnSelectNewerFirmware();
  HistoryDlg* HistoryView() const { return history_; }
  void OnHelpContents();
  void OnHelpSearch();
  void OnHelp();
  void OnAppAbout();

  // The access level in the status bar's pane on the right; when the code
  // has just been accepted, the confirmation in its message pane.
  void ShowAccess(int level, bool unlocked);
  QLabel* AccessPane() const { return accessPane_; }
  // The status bar's message pane: "Ready", or what a running command does.
  QLabel* MessagePane() const { return messagePane_; }
  // The module the running command works on now (empty: none).
  void ShowCurrentModule(const QString& position);

  // Wide enough for the heading text, 24 text lines high (the window then
  // widens to show every column if it has to).
  static QSize InitialSize(bool multiFrame);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void BuildStatusBar();
  // Runs core work for the user's key or menu item, one at a time, with the
  // window taking no input meanwhile.
  // command names the job in the status bar (0: the rescan).
  // False when another job runs or the job could not be run.
  bool RunCoreJob(unsigned command, const std::function<void()>& job);
  // Greyed lists and menus, the wait cursor and the command's activity in
  // the status bar, for the whole of a command; or all of it taken back.
  void ShowBusy(bool busy);
  // The device indices of the upper list's highlighted rows, in list order:
  // the modules a command started now works on.
  std::vector<int> HighlightedTargets() const;
  // A job that ended with an exception: said in a box, the window goes on.
  void ShowJobFailure(const std::string& what);
  // The states after a job: the lists' column and the details pane.
  void ShowSummaries(std::map<int, ModuleSummary> summaries);

  void OnCloseWhileRunning();
  bool InstallMenu(const MenuBar& bar);
  bool IsEnabledNow(unsigned command) const;

  CTavrelView* view_ = nullptr;
  ModuleDetailsPane* details_ = nullptr;
  RackPicture* rack_ = nullptr;
  // Of the last command that worked on a module: a failed write it reports
  // shows until a command settles it (the history says so too, unless it
  // could not be written).
  std::optional<BatchReport> lastReport_;
  QStatusBar* m_pStatusBar = nullptr;
  QLabel* accessPane_ = nullptr;
  QLabel* messagePane_ = nullptr;
  unsigned runningCommand_ = 0;
  int accessLevel_ = -1;  // as last shown
  bool unlocked_ = false;
  int m_nTextHeight = 0;  // H of the frame's font
  int m_nCharWidth = 0;   // M of the frame's font
  const MenuBar* installed_ = nullptr;
  std::map<unsigned, QAction*> actions_;
  bool commandRunning_ = false;
  QPointer<HistoryDlg> history_;
};

// The main frame window once it exists. Thread: the GUI thread's alone.
extern CMainFrame* g_pMainFrame;

}  // namespace tavrel
