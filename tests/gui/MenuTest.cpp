// Menus per access level, their enabling, and the frame's own commands.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <set>

#include "GuiTestSupport.h"
#include "SampleDevices.h"
#include "app/TavrelApp.h"
#include "menus/MenuTable.h"
#include "report/ErrorReporting.h"
#include "ui/AboutDlg.h"
#include "ui/CErrorDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CPasswordDlg.h"
#include "ui/CTavrelView.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::SampleSource;
using test::WhenModal;

// "Title: item item - item | ..." as the window shows it.
std::string Describe(QMenuBar* bar) {
  std::string out;
  for (QAction* top : bar->actions()) {
    if (!out.empty()) out += " | ";
    out += top->text().toStdString() + ":";
    for (QAction* item : top->menu()->actions())
      out += " " + (item->isSeparator() ? std::string("-") : item->text().toStdString());
  }
  return out;
}

TEST(Menus, EachLevelShowsItsMenuTable) {
  RecordingQtPort port;
  SampleSource sample;
  CMainFrame frame(sample.Source());
  const std::string execute =
      "E&xecute: &Archive && Load Firmware... &Load Firmware... Archive &Firmware... &Restore "
      "Archived Firmware... &Checksum Select Modules With &Newer Firmware";
  const std::string viewHelp =
      " | &View: &Status Bar &History... | &Options: &Verify after writing &Restore the archive "
      "when a load fails | &Help: &Contents... &Search... - &About tavrel...";
  const std::string edit = " | &Edit: &Change Serial number && Options... | ";
  const std::pair<int, std::string> cases[] = {
      {0, "&File: E&xit | " + execute + viewHelp},
      {1, "&File: &Service Password... E&xit" + edit + execute + viewHelp},
      {2, "&File: &Manufacturing Password... E&xit" + edit + execute + viewHelp},
      {3, "&File: &Engineering Password... E&xit" + edit + execute + " &Build LOD file..." +
              viewHelp},
  };
  for (const auto& [level, expected] : cases) {
    ASSERT_TRUE(frame.SetMenuForLevel(level));
    EXPECT_EQ(Describe(frame.menuBar()), expected) << level;
  }
  // Level 2 reuses the service password's command.
  frame.SetMenuForLevel(2);
  EXPECT_EQ(frame.CommandAction(ID_PASSWORD)->text(), "&Manufacturing Password...");
  EXPECT_EQ(frame.CommandAction(ID_ENGINEERING_PASSWORD), nullptr);
}

TEST(Menus, LevelOutOfRangeIsAnInternalErrorAndKeepsTheMenu) {
  RecordingQtPort port;
  SampleSource sample;
  CMainFrame frame(sample.Source());
  frame.SetMenuForLevel(1);
  const std::string before = Describe(frame.menuBar());
  unsigned code = 0;
  WhenModal<CErrorDlg>([&](CErrorDlg* dlg) {
    code = dlg->ControlText(1003).toUInt();
    EXPECT_EQ(dlg->ControlText(1004), "Internal Error");
    dlg->accept();
  });
  EXPECT_TRUE(frame.SetMenuForLevel(4));
  EXPECT_EQ(code, 171u);
  EXPECT_EQ(Describe(frame.menuBar()), before);
}

// Enters a code in the password dialog that the next password command opens.
void EnterPassword(const QString& code) {
  WhenModal<CPasswordDlg>([code](CPasswordDlg* dlg) {
    QTest::keyClicks(dlg->Edit(), code);
    QTest::keyClick(dlg->Edit(), Qt::Key_Return);
  });
}

TEST(Menus, ItemsFollowTheCoreRulesEachTimeAMenuOpens) {
  RecordingQtPort port;
  SampleSource sample;
  CTavrelApp app;
  app.m_nAccessLevel = 3;
  CMainFrame frame(sample.Source());
  frame.SetMenuForLevel(3);
  // Before any menu opened: grayed as in the table.
  for (unsigned id : {ID_LOAD_FIRMWARE, ID_CHECKSUM, ID_BUILD_LOD_FILE, ID_CHANGE_SERIAL})
    EXPECT_FALSE(frame.CommandAction(id)->isEnabled()) << id;
  EXPECT_TRUE(frame.CommandAction(ID_ENGINEERING_PASSWORD)->isEnabled());

  QMenu* fileMenu = frame.menuBar()->actions()[0]->menu();
  QMenu* executeMenu = frame.menuBar()->actions()[2]->menu();  // File, Edit, Execute
  ASSERT_NE(executeMenu, nullptr);
  app.m_bPasswordAccepted = 1;
  emit executeMenu->aboutToShow();
  EXPECT_TRUE(frame.CommandAction(ID_BUILD_LOD_FILE)->isEnabled());
  // No module of the device array is highlighted: nothing to act on.
  EXPECT_FALSE(frame.CommandAction(ID_LOAD_FIRMWARE)->isEnabled());
  EXPECT_FALSE(frame.CommandAction(ID_CHANGE_SERIAL)->isEnabled());
  EXPECT_TRUE(frame.CommandAction(ID_APP_EXIT)->isEnabled());

  // The password item runs the application's password command: a wrong
  // entry closes Build LOD file again, saying so; the engineering code
  // opens it.
  EnterPassword("7094");
  QString said;
  // The box comes after the code's hash, which takes seconds on a loaded
  // machine while the event loop keeps turning.
  test::WhenModal<QMessageBox>(
      [&said](QMessageBox* box) {
        said = box->text();
        box->accept();
      },
      60000);
  frame.CommandAction(ID_ENGINEERING_PASSWORD)->trigger();
  EXPECT_EQ(said, "The access code is not correct.");
  EXPECT_EQ(app.m_bPasswordAccepted, 0);
  emit fileMenu->aboutToShow();
  EXPECT_FALSE(frame.CommandAction(ID_BUILD_LOD_FILE)->isEnabled());
  EnterPassword("7093");
  frame.CommandAction(ID_ENGINEERING_PASSWORD)->trigger();
  EXPECT_EQ(app.m_bPasswordAccepted, 1);
  emit executeMenu->aboutToShow();
  EXPECT_TRUE(frame.CommandAction(ID_BUILD_LOD_FILE)->isEnabled());

  // A command the rules do not enable does not run, whoever asks.
  app.m_bPasswordAccepted = 0;
  bool opened = false;
  QTimer guard;  // closes whatever would open, and dies with this test
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      modal->close();
    }
  });
  guard.start(0);
  frame.RunCommand(ID_BUILD_LOD_FILE);
  EXPECT_FALSE(opened);
  HelpContext = 0;
}

TEST(Menus, HelpItemsAndF1OpenTheirTopics) {
  RecordingQtPort port;
  SampleSource sample;
  CMainFrame frame(sample.Source());
  frame.SetMenuForLevel(0);
  frame.show();
  QApplication::setActiveWindow(&frame);
  test::Settle();
  frame.CommandAction(ID_HELP_CONTENTS)->trigger();
  HelpContext = 0;
  QTest::keyClick(frame.View()->focusWidget(), Qt::Key_F1);
  HelpContext = 140;
  QTest::keyClick(frame.View()->focusWidget(), Qt::Key_F1);
  HelpContext = 0;
  EXPECT_EQ(port.helpTopics, (std::vector<int>{1000, 1060, 140}));

  bool about = false;
  WhenModal<AboutDlg>([&](AboutDlg* dlg) {
    about = dlg->windowTitle() == "About Tavrel";
    dlg->accept();
  });
  frame.CommandAction(ID_APP_ABOUT)->trigger();
  EXPECT_TRUE(about);

  frame.CommandAction(ID_APP_EXIT)->trigger();
  EXPECT_FALSE(frame.isVisible());
}

}  // namespace
}  // namespace tavrel
