/*
 * Builds a simulated instrument world for the GUI tests and drives the tavrel application through
 * it. In the plain mode, GuiSimWorld writes the YAML mainframe below, a device table, a firmware
 * LOD and flash images into a test world. In demo mode it runs the simulator tool's "init --demo"
 * in a temporary folder and points the environment and working directory there. Start builds a
 * QtTavrelApp and runs InitInstance on the core's worker through port. Stop runs ExitInstance
 * there before the app is destroyed, and the destructor calls Stop and restores the working
 * directory. The helpers click list rows, open menus so their enable rules run, and queue
 * WhenModal handlers for the windows a command opens; SimGuiPort's overrides record progress steps
 * and question topics.
 */
#include "GuiSimWorld.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "menus/MenuTable.h"
#include "port/UiPort.h"
#include "report/HelpTopics.h"
#include "ui/CArchiveProgressDlg.h"
#include "ui/CDeviceListBox.h"
#include "ui/CLoadProgressDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CPasswordDlg.h"
#include "ui/CTavrelView.h"
#include "ui/CYesNoDlg.h"
#include "ui/QtPort.h"

namespace tavrel::test {

namespace {

constexpr std::uint32_t kBase = 0x4020000;
// 0x101 is 257, the model the device table and the LOD header below name as XQV-101.
constexpr std::uint16_t kModel = 0x101;

// Frame 0 holds two debug-mode XQV-101 modules in slots 1 and 2, an XQV-102 in slot 3 and a module
// from another manufacturer in slot 6; frame 1 holds one more XQV-101 in slot 2.
constexpr char kMainframe[] = R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 1
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        application: XQV-101 {version}
        flash_size: 0x1000
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        application: XQV-101 {version}
        flash_size: 0x1000
      - slot: 3
        manufacturer_id: 4020
        model_code: 0x102
        application: XQV-102 {version}
        firmware_version: "3.1"
        serial: C000003
      - slot: 6
        manufacturer_id: 3000
        model_code: 0x1055
  - number: 1
    interface: GPIB-VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        application: XQV-101 {version}
        flash_size: 0x1000
)";

// Same layout as the serials in the dialog tests: letter index from bit 27, 31 from bit 22 for no
// second letter, number below. Serial('B', 12) is B with number 12.
std::uint32_t Serial(char letter, std::uint32_t number) {
  return static_cast<std::uint32_t>(letter - 'A') << 27 | 31u << 22 | number;
}

// A 0x100-byte image at kBase for model kModel, with option word 3.
std::vector<std::uint8_t> Image(int major, int minor, std::uint32_t serial) {
  return MakeImage({.major = major, .minor = minor, .modelWord = kModel, .serial = serial,
                    .options = 3, .base = kBase, .size = 0x100});
}

}  // namespace

void SimGuiPort::SetLoadProgress(const std::string& percentText, double fraction) {
  RecordingQtPort::SetLoadProgress(percentText, fraction);
  // Notes the progress window's title and the text of its control 1013 after each update, joined
  // by "|".
  if (CLoadProgressDlg* dialog = LoadProgressDialog())
    loadSteps.push_back(dialog->windowTitle().toStdString() + "|" +
                        dialog->ControlText(1013).toStdString());
}

Answer SimGuiPort::AskYesNoDialog(const std::string& text) {
  // The help topic in force when the question opens, noted before the dialog runs.
  questionTopics.push_back(CurrentHelpTopic());
  return RecordingQtPort::AskYesNoDialog(text);
}

void SimGuiPort::OpenArchiveProgress(const std::string& title) {
  RecordingQtPort::OpenArchiveProgress(title);
  // When cancelArchiveAtOnce is set, clicks Cancel (id 2) as soon as the window opens.
  if (cancelArchiveAtOnce && ArchiveProgressDialog() != nullptr)
    QTest::mouseClick(ArchiveProgressDialog()->findChild<QPushButton*>("2"), Qt::LeftButton);
}

namespace {

// Replaces the first occurrence of from in the file.
void EditFile(const std::string& path, const std::string& from, const std::string& to) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file in binary mode so line ends stay as they are.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = text.find(from);
  // ASSERT returns from this void function, leaving the file untouched when the text is not found.
  ASSERT_NE(at, std::string::npos) << path << " has no " << from;
  text.replace(at, from.size(), to);
  // Writes back in binary mode to keep the CRLF lines of the configuration files.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace

void GuiSimWorld::UseRealTimeouts() {
  ASSERT_TRUE(demoBase_.has_value()) << "the demo only";
  // Turns on the demo mainframe's real timeouts.
  EditFile(simDir_ + "/mainframe.yaml", "real_timeouts: false", "real_timeouts: true");
}

void GuiSimWorld::ThroughShim(const std::string& rules) {
  ASSERT_TRUE(demoBase_.has_value()) << "the demo only";
  // Routes VISA calls through the shim library. The shim is told the simulator library to forward
  // to and the fault rules to apply, and the variables are kept in demoEnv_ so they last as long
  // as the world.
  EditFile(startDir_ + "/tavrel.conf", "visa_library = " + SimLibrary(),
           "visa_library = " + ShimLibrary());
  demoEnv_.push_back(std::make_unique<ScopedEnv>("TAVREL_SHIM_TARGET", SimLibrary().c_str()));
  demoEnv_.push_back(std::make_unique<ScopedEnv>("TAVREL_SHIM_FAULTS", rules.c_str()));
}

bool GuiSimWorld::DemoAvailable() {
  // The demo is available only when the simulator tool's init help mentions --demo.
  return SimMainframe::ToolOutput({"init", "--help"}).find("--demo") != std::string::npos;
}

GuiSimWorld::GuiSimWorld(Mainframe which) {
  if (which == Mainframe::Demo) {
    demoBase_.emplace();
    const std::string demo = *demoBase_ / "demo";
    const std::string run = *demoBase_ / "run";
    ::mkdir(run.c_str(), 0700);
    EXPECT_EQ(SimMainframe::RunTool({"init", demo, "--demo"}), 0);
    const std::string config = demo + "/tavrel.conf";
    demoEnv_.push_back(std::make_unique<ScopedEnv>("TAVREL_CONFIG", config.c_str()));
    demoEnv_.push_back(std::make_unique<ScopedEnv>("TAVREL_SIM_DIR", demo.c_str()));
    demoEnv_.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", run.c_str()));
    // A history of its own: another test's broken write is no warning here.
    const std::string state = *demoBase_ / "state";
    demoEnv_.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", state.c_str()));
    demoEnv_.push_back(std::make_unique<ScopedEnv>("TAVREL_VISA_LIBRARY", nullptr));
    // Saved so the destructor can return to it after the change just below.
    previousDir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(demo);
    startDir_ = simDir_ = demo;
    return;
  }
  // The plain world: settings, a device table for models 257 and 258, an archive folder, and an
  // XQV-101 LOD at version 4.1 with serial 0.
  world_.emplace();
  mf_.emplace(kMainframe);
  startDir_ = world_->StartDir();
  simDir_ = mf_->Dir();
  world_->Set("visa_library", SimLibrary());
  world_->Set("firmware_dir", startDir_ + "/FIRMWARE");
  world_->WriteInStart("TAVREL.DAT",
                       "4020,Vandelorn,257,XQV-101,NONE,Y\n4020,Vandelorn,258,XQV-102,NONE,N\n");
  world_->WriteInStart("ARCHIVE/.keep", "");
  world_->WriteInStart("FIRMWARE/XQV-101.LOD",
                       "MODEL_ID:257\r\nNOMENCLATURE:XQV-101\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
                       "OPTION_BIT0:Second input channel\r\nOPTION_BIT5:Extended memory\r\n"
                       "CREATE_DATE:06151999\r\nCREATE_TIME:143015\r\nFW_VERSION:4.1\r\n"
                       "END_HEADER:\r\n" +
                           S3Body(Image(4, 1, 0), kBase) + "S70500000000FA\n");
  // Each debug-mode XQV-101 starts at version 3.4 with its own serial: B1, B2, and B12 in frame 1.
  mf_->WriteFlash(0, 1, Image(3, 4, Serial('B', 1)));
  mf_->WriteFlash(0, 2, Image(3, 4, Serial('B', 2)));
  mf_->WriteFlash(1, 2, Image(3, 4, Serial('B', 12)));
}

GuiSimWorld::~GuiSimWorld() {
  Stop();
  if (!previousDir_.empty()) {
    std::error_code ec;
    std::filesystem::current_path(previousDir_, ec);
  }
}

int GuiSimWorld::Tool(const std::vector<std::string>& arguments) const {
  return SimMainframe::RunTool(arguments);
}

bool GuiSimWorld::Start(const std::string& commandLine) {
  // Only one app exists at a time; a running one is shut down first.
  Stop();
  app_ = std::make_unique<QtTavrelApp>();
  app_->m_strCommandLine = commandLine;
  // Start-up asks nothing on this mainframe; a window that opens anyway is
  // noted and closed, so a failed start fails the test instead of waiting.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&guard] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "start-up opened " << modal->windowTitle().toStdString();
      modal->close();
    }
  });
  guard.start(50);
  // On the core's worker, as tavrel starts it.
  bool started = false;
  // RunOnCore returns false when the core is busy, and InitInstance then never runs.
  if (!port.RunOnCore([&] { started = app_->InitInstance(); })) {
    ADD_FAILURE() << "start-up refused: the core is busy";
    return false;
  }
  guard.stop();
  if (!started) return false;
  // A successful start still needs one event-loop turn before list rows have their geometry.
  Settle();  // the event loop's first turn lays the window out
  return true;
}

void GuiSimWorld::Stop() {
  if (!app_) return;
  // On the core's worker, as tavrel shuts down.
  if (!port.RunOnCore([&] { app_->ExitInstance(); }))
    ADD_FAILURE() << "shutdown refused: the core is busy";
  app_.reset();
}

// Frame is null until Start succeeds; Upper and Lower need a started app.
CMainFrame* GuiSimWorld::Frame() const { return app_ ? app_->MainFrame() : nullptr; }
CDeviceListBox* GuiSimWorld::Upper() const { return Frame()->View()->SupportedList(); }
CDeviceListBox* GuiSimWorld::Lower() const { return Frame()->View()->UnsupportedList(); }

QStringList GuiSimWorld::Lines(const CDeviceListBox* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

// A row matches when its text holds the position between two tabs, such as "\tMF/Slot-4\t". The
// row is scrolled into view so the click at its centre lands on it.
void GuiSimWorld::Click(CDeviceListBox* list, const QString& position) const {
  for (int row = 0; row < list->count(); ++row) {
    if (!list->item(row)->text().contains(QLatin1Char('\t') + position + QLatin1Char('\t')))
      continue;
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
    return;
  }
  ADD_FAILURE() << "no line for " << position.toStdString();
}

bool GuiSimWorld::EnabledWhenMenuOpens(unsigned command) const {
  QAction* item = Frame()->CommandAction(command);
  if (item == nullptr) return false;
  // The menu that holds the item opens, and with it the rules run.
  for (QObject* owner : item->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(owner)) {
      menu->popup(Frame()->mapToGlobal(QPoint(0, 0)));
      menu->hide();
    }
  }
  return item->isEnabled();
}

void GuiSimWorld::EnterPassword(const QString& code) const {
  // Must be called before the command that asks for the password, since the dialog blocks once it
  // opens.
  WhenModal<CPasswordDlg>([code](CPasswordDlg* dlg) {
    QTest::keyClicks(dlg->Edit(), code);
    QTest::mouseClick(dlg->findChild<QWidget*>("1"), Qt::LeftButton);
  });
}

GuiSimWorld::LoadSeen GuiSimWorld::Load(const QString& position, const QString& fileName) {
  // Shared: a window that never comes leaves its watcher running a while.
  auto seen = std::make_shared<LoadSeen>();
  Click(Upper(), position);
  if (!EnabledWhenMenuOpens(ID_LOAD_FIRMWARE)) {
    ADD_FAILURE() << "Load firmware is not enabled for " << position.toStdString();
    // Gives back an empty LoadSeen when the command is disabled.
    return *seen;
  }
  WhenModal<QFileDialog>([seen, fileName](QFileDialog* dlg) {
    seen->fileTitle = dlg->windowTitle();
    seen->fileFolder = QDir(dlg->directory()).canonicalPath();
    // Typed into the name field as a user does.
    auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
    seen->fileProposed = edit->text();
    QApplication::setActiveWindow(dlg);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, fileName);
    QMetaObject::invokeMethod(dlg, "accept");
  });
  // Yes/no and completion windows come later, after the file is read, so they wait up to
  // kCommandLimitMs.
  WhenModal<CYesNoDlg>(
      [seen](CYesNoDlg* dlg) {
        seen->question = dlg->ControlText(1004);
        seen->questionTitle = dlg->windowTitle();
        QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(CYesNoDlg::kYesButton)),
                          Qt::LeftButton);
      },
      kCommandLimitMs);
  WhenModal<QMessageBox>(
      [seen](QMessageBox* box) {
        seen->completion = box->text();
        seen->completionTitle = box->windowTitle();
        box->accept();
      },
      kCommandLimitMs);
  // Triggering the command opens the queued windows in turn; the returned copy holds what the
  // handlers saw.
  Frame()->CommandAction(ID_LOAD_FIRMWARE)->trigger();
  return *seen;
}

}  // namespace tavrel::test
