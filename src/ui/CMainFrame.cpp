#include "ui/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/TavrelApp.h"
#include "menus/CommandActivity.h"
#include "engine/CommandDispatch.h"
#include "engine/CommandEnabling.h"
#include "engine/InstrumentListRefresh.h"
#include "menus/LevelMenu.h"
#include "menus/MenuTable.h"
#include "engine/NewerFirmwareSelection.h"
#include "platform/HistoryFile.h"
#include "platform/Interruption.h"
#include "platform/Settings.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/HelpTopics.h"
#include "report/StringTable.h"
#include "ui/AboutDlg.h"
#include "ui/CDeviceListBox.h"
#include "ui/CTavrelView.h"
#include "ui/DialogUnits.h"
#include "ui/HistoryDlg.h"
#include "ui/MainWindowInputBlock.h"
#include "ui/ModuleDetailsPane.h"
#include "ui/RackPicture.h"
#include "ui/OptionsMenu.h"
#include "ui/QtPort.h"
#include "ui/QtText.h"

namespace tavrel {

CMainFrame* g_pMainFrame = nullptr;

namespace {

using FrameHandler = void (CMainFrame::*)();

// The frame's own part of the command map.
FrameHandler FrameHandlerFor(unsigned command) {
  switch (command) {
    case ID_APP_EXIT: return &CMainFrame::OnAppExit;
    case ID_VIEW_STATUS_BAR: return &CMainFrame::OnViewStatusBar;
    case ID_VIEW_HISTORY: return &CMainFrame::OnViewHistory;
    case ID_SELECT_NEWER_FIRMWARE: return &CMainFrame::OnSelectNewerFirmware;
    case ID_HELP_CONTENTS: return &CMainFrame::OnHelpContents;
    case ID_HELP_SEARCH: return &CMainFrame::OnHelpSearch;
    case ID_APP_ABOUT: return &CMainFrame::OnAppAbout;
    case ID_HELP: return &CMainFrame::OnHelp;
    default: return nullptr;
  }
}

}  // namespace

QSize CMainFrame::InitialSize(bool multiFrame) {
  const QFontMetrics fm(QApplication::font());
  const QString widthText =
      multiFrame ? QStringLiteral("Manufacturer       Product               Frame/Slot        "
                                  "Serial #        FW Rev    New Rev")
                 : QStringLiteral("Manufacturer       Product               Slot        "
                                  "Serial #        FW Rev    New Rev");
  const QString mmm = QStringLiteral("MMM");
  return {fm.horizontalAdvance(widthText) + 2 * fm.horizontalAdvance(mmm), 24 * fm.height()};
}

CMainFrame::CMainFrame(InstrumentListSource source) {
  g_pMainFrame = this;
  setWindowTitle(QStringLiteral("Tavrel"));
  const bool multiFrame = source.multiFrame ? source.multiFrame() : false;
  resize(InitialSize(multiFrame));

  // The menu bar exists before the window is shown (a child added to a
  // window on screen would stay hidden); start-up fills it for the level.
  menuBar();
  BuildStatusBar();
  const QFontMetrics fm(font());
  m_nTextHeight = fm.height();
  m_nCharWidth = WidestCharWidth(font());

  // The lists as the Parts lay them out, and beside them the pane on the
  // module in hand, which scrolls rather than making the window tall.
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("mainSplitter"));
  split->setChildrenCollapsible(false);
  view_ = new CTavrelView(split, std::move(source));
  auto* side = new QWidget(split);
  side->setObjectName(QStringLiteral("sidePanel"));
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  rack_ = new RackPicture(side);
  column->addWidget(rack_);
  details_ = new ModuleDetailsPane(nullptr);
  auto* scroll = new QScrollArea(side);
  column->addWidget(scroll, 1);
  scroll->setObjectName(QStringLiteral("detailsScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(details_);
  // As narrow as the rack allows, so that lists and pane fit a 1024-pixel screen.
  const int paneWidth = rack_->minimumSizeHint().width();
  split->addWidget(view_);
  split->addWidget(side);
  // A larger window widens mostly the lists, the pane a little.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  setCentralWidget(split);
  // The heading text measured above is narrower than the columns in fonts
  // with narrow blanks; the window opens wide enough for every column and
  // the pane.
  const int wide = view_->WidthForAllColumns() + split->handleWidth() + paneWidth;
  if (width() < wide) resize(wide, height());
  split->setSizes({width() - paneWidth - split->handleWidth(), paneWidth});
  connect(view_, &CTavrelView::CurrentModuleChanged, this, &CMainFrame::ShowDetails);
  connect(rack_, &RackPicture::ModuleClicked, this, &CMainFrame::SelectModule);
  rack_->ShowModules(view_->Summaries());
  connect(details_, &ModuleDetailsPane::ActionRequested, this, &CMainFrame::RunNextAction);
  connect(details_, &ModuleDetailsPane::HistoryRequested, this, &CMainFrame::OnModuleHistory);
  // And tall enough for every module of both lists, as far as the screen
  // allows.
  const int chrome = menuBar()->sizeHint().height() + m_pStatusBar->sizeHint().height();
  // Tall enough for the rack and the details pane of a module too (its
  // state, fields and a few history entries).
  constexpr int kDetailsLines = 26;
  int tall = std::max(view_->HeightForAllLines(),
                      rack_->sizeHint().height() + kDetailsLines * m_nTextHeight) +
             chrome;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    tall = std::min(tall, screen->availableGeometry().height() - 2 * m_nTextHeight);
  if (height() < tall) resize(width(), tall);

  // F1: the help topic of the dialog on screen, or the general one.
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  help->setShortcutContext(Qt::WindowShortcut);
  connect(help, &QAction::triggered, this, &CMainFrame::OnHelp);
  addAction(help);
  // F5: the lists scanned anew.
  auto* rescan = new QAction(this);
  rescan->setShortcut(QKeySequence(Qt::Key_F5));
  rescan->setShortcutContext(Qt::WindowShortcut);
  connect(rescan, &QAction::triggered, this, &CMainFrame::OnRescan);
  addAction(rescan);
}

CMainFrame::~CMainFrame() {
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

void CMainFrame::BuildStatusBar() {
  m_pStatusBar = statusBar();
  // The message pane shows the idle text unless a prompt covers it.
  messagePane_ = new QLabel(ToQt(LoadString(IDS_IDLE_MESSAGE)), m_pStatusBar);
  m_pStatusBar->addWidget(messagePane_, 1);
  accessPane_ = new QLabel(m_pStatusBar);
  accessPane_->setObjectName(QStringLiteral("accessPane"));
  m_pStatusBar->addPermanentWidget(accessPane_);
  // No lock-key panes: Qt has no way to read the Caps, Num and Scroll Lock
  // states, so panes for them could only stay blank or mislead.
}

bool CMainFrame::SetMenuForLevel(int level) {
  const bool installed =
      InstallMenuForLevel(level, [this](const MenuBar& bar) { return InstallMenu(bar); });
  // The level's menu and its name in the status bar go together.
  if (MenuForLevel(level) != nullptr) ShowAccess(level, level == accessLevel_ && unlocked_);
  return installed;
}

bool CMainFrame::InstallMenu(const MenuBar& bar) {
  QMenuBar* menus = menuBar();
  menus->clear();
  actions_.clear();
  for (const Menu& menu : bar.menus) {
    QMenu* qmenu = menus->addMenu(QString::fromLatin1(menu.title));
    for (const MenuItem& item : menu.items) {
      if (item.IsSeparator()) {
        qmenu->addSeparator();
        continue;
      }
      QAction* action = qmenu->addAction(QString::fromLatin1(item.text));
      action->setData(item.command);
      action->setStatusTip(ToQt(LoadString(PromptIdForCommand(item.command))));
      action->setEnabled(!item.grayed);
      if (item.command == ID_APP_EXIT) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
      if (item.command == ID_VIEW_STATUS_BAR) {
        action->setCheckable(true);
        action->setChecked(true);
      }
      if (FrameHandler handler = FrameHandlerFor(item.command)) {
        connect(action, &QAction::triggered, this, handler);
      } else {
        const unsigned command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
      }
      actions_[item.command] = action;
    }
    // The rules are applied each time a menu opens.
    connect(qmenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  }
  AddOptionsMenu(menus, this);
  installed_ = &bar;
  return true;
}

QAction* CMainFrame::CommandAction(unsigned command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

bool CMainFrame::IsEnabledNow(unsigned command) const {
  if (FrameHandlerFor(command) != nullptr) return true;
  return IsCommandEnabled(theApp(), command, HighlightedTargets());
}

void CMainFrame::UpdateCommandStates() {
  // The rules read the core's state (the device array, the application
  // object), which is the worker's while it runs any job, start-up and
  // shutdown included; between jobs the worker touches nothing.
  if (installed_ == nullptr || commandRunning_ || CoreBusy()) return;
  for (const Menu& menu : installed_->menus) {
    for (const MenuItem& item : menu.items) {
      if (item.IsSeparator()) continue;
      QAction* action = CommandAction(item.command);
      if (action == nullptr) continue;
      action->setEnabled(IsEnabledNow(item.command));
      if (item.command == ID_VIEW_STATUS_BAR) action->setChecked(m_pStatusBar->isVisible());
    }
  }
}

void CMainFrame::RunCommand(unsigned command) {
  if (FrameHandler handler = FrameHandlerFor(command)) {
    (this->*handler)();
    return;
  }
  // The application's command map runs it on the highlighted rows, with the
  // Options menu as it is now, while the core's rules enable it.
  const std::vector<int> targets = HighlightedTargets();
  const RunOptions options = WindowRunOptions();
  std::optional<BatchReport> report;
  std::map<int, ModuleSummary> summaries;
  const BatchReport* previous = LastReport();
  const bool ran = RunCoreJob(command, [&] {
    report = tavrel::RunCommand(theApp(), command, targets, options);
    // Settled on the worker, which owns the device array, after the rescan.
    summaries = ModuleSummariesNow(report && report->AnyWorkedOn() ? &*report : previous);
  });
  if (!ran) return;
  if (report && report->AnyWorkedOn()) lastReport_ = std::move(report);
  ShowSummaries(std::move(summaries));
}

void CMainFrame::OnRescan() {
  // The highlighted modules stay highlighted, found again by their places.
  std::vector<std::pair<int, int>> places;
  for (int device : HighlightedTargets())
    if (const ModuleSummary* s = view_->Summary(device)) places.emplace_back(s->frame, s->slot);
  std::map<int, ModuleSummary> summaries;
  const BatchReport* previous = LastReport();
  if (!RunCoreJob(0, [&] {
        RefreshInstrumentLists();
        summaries = ModuleSummariesNow(previous);
      }))
    return;
  ShowSummaries(std::move(summaries));
  CDeviceListBox* list = view_->SupportedList();
  for (int row = 0; row < list->count(); ++row) {
    const ModuleSummary* s = view_->Summary(list->DeviceIndex(row));
    if (s != nullptr && std::find(places.begin(), places.end(), std::make_pair(s->frame, s->slot)) !=
                            places.end())
      list->item(row)->setSelected(true);
  }
}

void CMainFrame::ShowSummaries(std::map<int, ModuleSummary> summaries) {
  view_->ShowSummaries(std::move(summaries));
  rack_->ShowModules(view_->Summaries());
  // The pane stays on the module it told about, found by its place: a
  // rescan renumbers the modules.
  const std::optional<ModuleSummary>& shown = details_->Shown();
  if (!shown) return;
  for (const auto& [index, s] : view_->Summaries()) {
    if (s.frame == shown->frame && s.slot == shown->slot) {
      ShowDetails(index);
      return;
    }
  }
  ShowDetails(-1);
}

void CMainFrame::ShowDetails(int deviceIndex) {
  details_->ShowModule(deviceIndex < 0 ? nullptr : view_->Summary(deviceIndex));
  rack_->SetCurrent(details_->DeviceIndex());
}

void CMainFrame::SelectModule(int deviceIndex) {
  for (CDeviceListBox* list : {view_->SupportedList(), view_->UnsupportedList()}) {
    for (int row = 0; row < list->count(); ++row) {
      if (list->DeviceIndex(row) != deviceIndex) continue;
      list->clearSelection();
      list->item(row)->setSelected(true);
      list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
      list->scrollToItem(list->item(row));
    }
  }
  ShowDetails(deviceIndex);
}

void CMainFrame::RunNextAction(int deviceIndex, int action) {
  const ModuleSummary* summary = view_->Summary(deviceIndex);
  CDeviceListBox* list = view_->SupportedList();
  int row = -1;
  for (int r = 0; r < list->count(); ++r)
    if (list->DeviceIndex(r) == deviceIndex) row = r;
  if (summary == nullptr || row < 0 || commandRunning_ || CoreBusy()) return;
  unsigned command = 0;
  switch (static_cast<NextAction>(action)) {
    case NextAction::Restore: command = ID_RESTORE_FIRMWARE; break;
    case NextAction::LoadNewer: command = ID_LOAD_FIRMWARE; break;
    case NextAction::AskChecksum: command = ID_CHECKSUM; break;
    case NextAction::None: return;
  }
  // The command works on the highlighted rows: this module alone.
  list->clearSelection();
  list->item(row)->setSelected(true);
  list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
  QtPort* port = QtPort::Instance();
  if (port != nullptr && command == ID_RESTORE_FIRMWARE)
    port->ProposeFile(deviceIndex, summary->state.restoreFrom);
  RunCommand(command);
  if (port != nullptr) port->ProposeFile(-1, {});
}

namespace {

// Set while a job of the window runs; cleared however it ends.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

bool CMainFrame::RunCoreJob(unsigned command, const std::function<void()>& job) {
  // One command at a time: a command's own waits must not start another,
  // nor may one start while start-up or shutdown runs.
  if (commandRunning_ || CoreBusy()) return false;
  const RunningFlag running(commandRunning_);
  runningCommand_ = command;
  ShowBusy(true);
  struct BusyLook {
    CMainFrame& frame;
    ~BusyLook() { frame.ShowBusy(false); }
  } busyLook{*this};
  ScopedMainWindowInputBlock noInput(this, [this] { OnCloseWhileRunning(); });
  ClearInterruption();
  // On the core's worker: this thread goes on painting the windows.
  bool ran = false;
  try {
    ran = RunOnCore(job);
  } catch (const std::exception& e) {
    // Whatever the core could not handle ends the command, not the program.
    ShowJobFailure(e.what());
  } catch (...) {
    ShowJobFailure("an unknown error");
  }
  // Between jobs the core's state may be read here: a password command
  // may have opened or closed the level's commands.
  const CTavrelApp& app = theApp();
  ShowAccess(app.m_nAccessLevel, app.m_bPasswordAccepted != 0);
  return ran;
}

std::vector<int> CMainFrame::HighlightedTargets() const {
  std::vector<int> targets;
  const CDeviceListBox* list = view_->SupportedList();
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) targets.push_back(list->DeviceIndex(row));
  return targets;
}

void CMainFrame::ShowJobFailure(const std::string& what) {
  QMessageBox::critical(this, QStringLiteral("Tavrel - Error"),
                        QStringLiteral("The command ended unexpectedly: %1\n\nCheck the modules it was "
                                       "working on (the history names them) before going on.")
                            .arg(QString::fromStdString(what)));
}

void CMainFrame::ShowBusy(bool busy) {
  // The status bar stays as it is: it says what goes on.
  view_->setEnabled(!busy);
  menuBar()->setEnabled(!busy);
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
  messagePane_->setText(busy ? ToQt(CommandActivityText(runningCommand_, {}))
                             : ToQt(LoadString(IDS_IDLE_MESSAGE)));
  if (!busy && m_pStatusBar->currentMessage() == QString::fromUtf8(kCloseWhileRunningText))
    m_pStatusBar->clearMessage();
  // Disabling took the focus from the list that had it.
  if (!busy && isActiveWindow()) view_->RestoreFocus();
}

void CMainFrame::ShowCurrentModule(const QString& position) {
  if (commandRunning_)
    messagePane_->setText(ToQt(CommandActivityText(runningCommand_, position.toStdString())));
}

void CMainFrame::OnCloseWhileRunning() {
  QApplication::beep();
  // Shown for a while over the activity, which comes back after it.
  constexpr int kShownMs = 8000;
  m_pStatusBar->showMessage(QString::fromUtf8(kCloseWhileRunningText), kShownMs);
}

void CMainFrame::ShowAccess(int level, bool unlocked) {
  const bool justUnlocked = unlocked && !unlocked_ && level == accessLevel_;
  accessLevel_ = level;
  unlocked_ = unlocked;
  accessPane_->setText(ToQt(AccessLevelText(level, unlocked)));
  // Long enough to be read; a menu's prompt takes its place sooner.
  constexpr int kConfirmationMs = 10000;
  if (justUnlocked) m_pStatusBar->showMessage(ToQt(AccessCodeAcceptedText(level)), kConfirmationMs);
}

void CMainFrame::OnSelectNewerFirmware() {
  // The images are read and checked on the core's worker, as a load would.
  std::vector<int> devices;
  if (!RunCoreJob(ID_SELECT_NEWER_FIRMWARE,
                  [&devices] { devices = ModulesWithNewerFirmware(theApp()); }))
    return;
  if (devices.empty()) {
    // Said, and the user's own highlights left as they were.
    QMessageBox::information(
        this, QStringLiteral("Tavrel"),
        QStringLiteral("No module of the upper list has a newer image in the firmware folder; "
                       "the highlighted modules stay as they were."));
    return;
  }
  CDeviceListBox* list = view_->SupportedList();
  for (int row = 0; row < list->count(); ++row) {
    const int device = list->DeviceIndex(row);
    list->item(row)->setSelected(std::find(devices.begin(), devices.end(), device) != devices.end());
  }
}

void CMainFrame::OnAppExit() { close(); }

void CMainFrame::OnViewStatusBar() {
  m_pStatusBar->setVisible(!m_pStatusBar->isVisible());
  if (QAction* action = CommandAction(ID_VIEW_STATUS_BAR))
    action->setChecked(m_pStatusBar->isVisible());
}

void CMainFrame::OnViewHistory() {
  if (history_) {
    history_->Reload();
  } else {
    history_ = new HistoryDlg(this, HistoryFilePath(CurrentSettings()));
    history_->setAttribute(Qt::WA_DeleteOnClose);
  }
  history_->show();
  history_->raise();
  history_->activateWindow();
}

void CMainFrame::OnModuleHistory(const QString& position) {
  OnViewHistory();
  history_->ShowModule(position);
}

void CMainFrame::OnHelpContents() { Ui().ShowHelpTopic(kHelpTopicContents); }

void CMainFrame::OnHelpSearch() {
  if (QtPort* port = QtPort::Instance()) port->ShowHelpSearch();
}

void CMainFrame::OnHelp() {
  // No dialog names a topic: the pane and the rack have one of their own.
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* side = rack_->parentWidget();
  if (HelpContext == 0 && focus != nullptr && side->isAncestorOf(focus)) {
    Ui().ShowHelpTopic(kHelpTopicModuleStates);
    return;
  }
  Ui().ShowHelpTopic(CurrentHelpTopic());
}

void CMainFrame::OnAppAbout() {
  AboutDlg about(this);
  about.exec();
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  view_->RestoreFocus();
}

}  // namespace tavrel
