// The menus of the running program on a simulated mainframe: which menu
// each command line gets, and how the highlighted modules and the password
// enable the commands.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <memory>

#include "GuiSimWorld.h"
#include "app/TavrelApp.h"
#include "menus/MenuTable.h"
#include "report/ErrorReporting.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;

// The Execute commands that act on a module highlighted in the upper list.
constexpr unsigned kExecute[] = {ID_ARCHIVE_AND_LOAD, ID_LOAD_FIRMWARE, ID_ARCHIVE_FIRMWARE,
                                 ID_RESTORE_FIRMWARE, ID_CHECKSUM};

// The menu titles keep their "&" mnemonic marks, as the expected lists show.
QStringList MenuTitles(CMainFrame* frame) {
  QStringList titles;
  for (QAction* menu : frame->menuBar()->actions()) titles << menu->text();
  return titles;
}

// The first menu of the bar is taken to be File. front() needs the bar to have at least one menu.
QStringList FileItems(CMainFrame* frame) {
  QStringList items;
  for (QAction* item : frame->menuBar()->actions().front()->menu()->actions())
    items << item->text();
  return items;
}

TEST(CommandLineMenus, EachCommandLineGetsItsLevelsMenu) {
  struct Case {
    const char* commandLine;
    int level;
    QStringList file;
  };
  const QStringList withEdit{"&File", "&Edit", "E&xecute", "&View", "&Options", "&Help"};
  const QStringList withoutEdit{"&File", "E&xecute", "&View", "&Options", "&Help"};
  // Only "-K", "-Q" and "-R" as given select a level. The lower case "-r" and "-R" with a trailing
  // space both give level 0, which drops the Edit menu and leaves Exit alone under File.
  const Case cases[] = {
      {"-K", 3, {"&Engineering Password...", "E&xit"}},
      {"-Q", 2, {"&Manufacturing Password...", "E&xit"}},
      {"-R", 1, {"&Service Password...", "E&xit"}},
      {"-r", 0, {"E&xit"}},
      {"-R ", 0, {"E&xit"}},
      {"", 0, {"E&xit"}},
  };
  GuiSimWorld world;
  for (const Case& c : cases) {
    // One world is started and stopped for each case, so no menu carries over from the case
    // before.
    ASSERT_TRUE(world.Start(c.commandLine)) << c.commandLine;
    EXPECT_EQ(theApp().m_nAccessLevel, c.level) << c.commandLine;
    CMainFrame* frame = world.Frame();
    EXPECT_EQ(MenuTitles(frame), c.level == 0 ? withoutEdit : withEdit) << c.commandLine;
    EXPECT_EQ(FileItems(frame), c.file) << c.commandLine;
    // Build LOD File exists only at level 3, and Change Serial exists at every level above 0.
    EXPECT_EQ(frame->CommandAction(ID_BUILD_LOD_FILE) != nullptr, c.level == 3) << c.commandLine;
    EXPECT_EQ(frame->CommandAction(ID_CHANGE_SERIAL) != nullptr, c.level != 0) << c.commandLine;
    world.Stop();
  }
}

class SimMenus : public ::testing::Test {
 protected:
  // Starts at engineering level on a mainframe that puts three modules in the upper list and two
  // in the lower one.
  void SetUp() override {
    ASSERT_TRUE(world.Start("-K"));
    ASSERT_EQ(world.Upper()->count(), 3);
    ASSERT_EQ(world.Lower()->count(), 2);
  }
  // HelpContext is global, so it is reset to keep one test's value out of the next.
  void TearDown() override { HelpContext = 0; }

  GuiSimWorld world;
};

TEST_F(SimMenus, HighlightedDebugModuleEnablesTheExecuteItems) {
  for (unsigned id : kExecute) EXPECT_FALSE(world.EnabledWhenMenuOpens(id)) << id;
  // A click toggles the highlight: the first click sets it and the second removes it.
  world.Click(world.Upper(), "Exp-1/Slot-2");
  for (unsigned id : kExecute) EXPECT_TRUE(world.EnabledWhenMenuOpens(id)) << id;
  world.Click(world.Upper(), "Exp-1/Slot-2");  // a second click takes it away
  for (unsigned id : kExecute) EXPECT_FALSE(world.EnabledWhenMenuOpens(id)) << id;
}

TEST_F(SimMenus, PasswordOpensThePrivilegedCommandsAndAWrongOneClosesThem) {
  world.Click(world.Upper(), "MF/Slot-2");
  // A highlight alone does not enable these commands while the level is locked.
  EXPECT_FALSE(world.EnabledWhenMenuOpens(ID_BUILD_LOD_FILE));
  EXPECT_FALSE(world.EnabledWhenMenuOpens(ID_CHANGE_SERIAL));

  const QLabel* access = world.Frame()->AccessPane();
  EXPECT_EQ(access->text(), "Engineering access: locked");

  // The code is entered before the command is triggered, because the command reads what was
  // entered.
  world.EnterPassword("7093");
  world.Frame()->CommandAction(ID_ENGINEERING_PASSWORD)->trigger();
  EXPECT_TRUE(world.EnabledWhenMenuOpens(ID_BUILD_LOD_FILE));
  EXPECT_TRUE(world.EnabledWhenMenuOpens(ID_CHANGE_SERIAL));
  EXPECT_EQ(access->text(), "Engineering access: unlocked");
  EXPECT_EQ(world.Frame()->StatusBar()->currentMessage(),
            "Access code accepted: Engineering commands unlocked.");
  test::Settle();
  test::SaveScreenshot(world.Frame(), "main-window-unlocked");
  // Change Serial number & Options also needs a highlighted module.
  world.Click(world.Upper(), "MF/Slot-2");
  EXPECT_FALSE(world.EnabledWhenMenuOpens(ID_CHANGE_SERIAL));
  EXPECT_TRUE(world.EnabledWhenMenuOpens(ID_BUILD_LOD_FILE));
  world.Click(world.Upper(), "MF/Slot-1");

  // Any code other than the accepted one relocks the privileged commands after the error message.
  world.EnterPassword("7039");
  auto said = std::make_shared<QStringList>();
  test::WhenModal<QMessageBox>([said](QMessageBox* box) {
    *said << box->windowTitle() << box->text();
    box->accept();
  });
  world.Frame()->CommandAction(ID_ENGINEERING_PASSWORD)->trigger();
  EXPECT_EQ(*said, (QStringList{"Tavrel - Error", "The access code is not correct."}));
  EXPECT_EQ(access->text(), "Engineering access: locked");
  EXPECT_FALSE(world.EnabledWhenMenuOpens(ID_BUILD_LOD_FILE));
  EXPECT_FALSE(world.EnabledWhenMenuOpens(ID_CHANGE_SERIAL));
}

TEST_F(SimMenus, AModuleSelectedInTheLowerListEnablesNothing) {
  world.EnterPassword("7093");
  world.Frame()->CommandAction(ID_ENGINEERING_PASSWORD)->trigger();
  world.Click(world.Lower(), "MF/Slot-3");
  // Selecting in the lower list is allowed, but it enables none of the commands that need a
  // module.
  ASSERT_EQ(world.Lower()->SelectedRows(), std::vector<int>{0});
  for (unsigned id : kExecute) EXPECT_FALSE(world.EnabledWhenMenuOpens(id)) << id;
  EXPECT_FALSE(world.EnabledWhenMenuOpens(ID_CHANGE_SERIAL));
  EXPECT_TRUE(world.EnabledWhenMenuOpens(ID_BUILD_LOD_FILE));  // needs no module
}

TEST_F(SimMenus, F5ScansAgainAndFillsTheListsAnew) {
  world.Click(world.Upper(), "MF/Slot-2");
  ASSERT_EQ(world.Upper()->SelectedRows().size(), 1u);
  const QStringList before = GuiSimWorld::Lines(world.Upper());
  // A mark that only the old entries carry.
  for (int row = 0; row < world.Upper()->count(); ++row)
    world.Upper()->item(row)->setData(Qt::UserRole + 50, true);
  QApplication::setActiveWindow(world.Frame());
  // Returns once the rescan has ended.
  QTest::keyClick(world.Upper(), Qt::Key_F5);
  for (int row = 0; row < world.Upper()->count(); ++row)
    EXPECT_FALSE(world.Upper()->item(row)->data(Qt::UserRole + 50).isValid())
        << "the lists were not filled anew";
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()), before);
  // The user's highlight is kept: the same module, found again by its place.
  ASSERT_EQ(world.Upper()->SelectedRows().size(), 1u);
  // The tabs on both sides make the match hit the Frame/Slot column only.
  EXPECT_TRUE(world.Upper()->item(world.Upper()->SelectedRows()[0])->text().contains("\tMF/Slot-2\t"));
  EXPECT_EQ(world.Lower()->count(), 2);
}

TEST_F(SimMenus, SelectNewerFirmwareSaysSoWhenNoneIsNewerAndKeepsTheHighlights) {
  // Every image goes: none is newer.
  std::filesystem::remove(world.StartDir() + "/FIRMWARE/XQV-101.LOD");
  world.Click(world.Upper(), "MF/Slot-2");
  auto said = std::make_shared<QString>();
  test::WhenModal<QMessageBox>(
      [said](QMessageBox* box) {
        *said = box->text();
        box->accept();
      },
      GuiSimWorld::kCommandLimitMs);
  world.Frame()->CommandAction(ID_SELECT_NEWER_FIRMWARE)->trigger();
  EXPECT_TRUE(said->startsWith("No module of the upper list has a newer image")) << said->toStdString();
  // Row 1 is MF/Slot-2, whose highlight stays unchanged when nothing newer is found.
  EXPECT_EQ(world.Upper()->SelectedRows(), std::vector<int>{1});
}

}  // namespace
}  // namespace tavrel
