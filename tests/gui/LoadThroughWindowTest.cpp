// A Load through the real windows on a simulated mainframe: the file dialog,
// the question, the progress window with its title and percentage, the
// completion box and the rebuilt lists; and a failing module's error dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "GuiSimWorld.h"
#include "menus/MenuTable.h"
#include "report/ErrorReporting.h"
#include "report/HelpTopics.h"
#include "ui/CDeviceListBox.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CYesNoDlg.h"
#include "ui/CMainFrame.h"
#include "ui/QtPort.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;
using test::WhenModal;

constexpr int kCommandLimitMs = GuiSimWorld::kCommandLimitMs;

TEST(LoadThroughWindow, LoadsShowsProgressAndCompletionAndRebuildsTheLists) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()).at(0),
            "Vandelorn\tXQV-101\tMF/Slot-1\tB000001\t3.4\t4.1");
  const GuiSimWorld::LoadSeen seen = world.Load("MF/Slot-1", "XQV-101.LOD");

  // F1 in the question opens the topic on loading; the context is given
  // back after it.
  EXPECT_EQ(world.port.questionTopics, std::vector<int>{kHelpTopicLoading});
  EXPECT_EQ(HelpContext, 0);
  EXPECT_EQ(seen.fileTitle, "Load frame/slot: MF/Slot-1 from ...");
  EXPECT_EQ(seen.fileFolder,
            QDir(QString::fromStdString(world.StartDir() + "/FIRMWARE")).canonicalPath());
  // The module's own image is proposed; the question names the module.
  EXPECT_EQ(seen.fileProposed, "XQV-101.LOD");
  // The question names the file and the versions before and after.
  EXPECT_TRUE(seen.question.startsWith(
      "Do you really want to load the selected software into the instrument.\n\nFile: /"))
      << seen.question.toStdString();
  EXPECT_TRUE(seen.question.endsWith(
      "/FIRMWARE/XQV-101.LOD\nMF/Slot-1: firmware 3.4 now, 4.1 once loaded."))
      << seen.question.toStdString();
  EXPECT_EQ(seen.questionTitle, "Tavrel - MF/Slot-1");
  ASSERT_FALSE(world.port.loadSteps.empty());
  EXPECT_EQ(world.port.loadSteps.front(), "Tavrel - Loading  MF/Slot-1|0%");
  EXPECT_EQ(world.port.loadSteps.back(), "Tavrel - Loading  MF/Slot-1|100%");
  EXPECT_EQ(seen.completionTitle, "Tavrel");
  EXPECT_EQ(seen.completion, "Load of firmware complete.");
  EXPECT_EQ(world.port.LoadProgressDialog(), nullptr);
  EXPECT_TRUE(world.Frame()->isEnabled());

  // The rescan rebuilt both lists: the module shows its new firmware and
  // nothing is highlighted any more.
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()),
            (QStringList{"Vandelorn\tXQV-101\tMF/Slot-1\tB000001\t4.1\t4.1",
                         "Vandelorn\tXQV-101\tMF/Slot-2\tB000002\t3.4\t4.1",
                         "Vandelorn\tXQV-101\tExp-1/Slot-2\tB000012\t3.4\t4.1"}));
  EXPECT_EQ(GuiSimWorld::Lines(world.Lower()),
            (QStringList{"Vandelorn\tXQV-102\tMF/Slot-3\tC000003\t3.1\t*.*",
                         "******\t************\tMF/Slot-6\t********\t*.*\t*.*\t"}));
  EXPECT_TRUE(world.Upper()->SelectedRows().empty());
  EXPECT_FALSE(world.EnabledWhenMenuOpens(ID_LOAD_FIRMWARE));
}

TEST(LoadThroughWindow, AFailingBurnShowsTheErrorDialogWithCodeAndText) {
  GuiSimWorld world;
  ASSERT_EQ(world.Tool({"fault", world.SimDir(), "MF/Slot-2", "burn-event", "Burn failed"}), 0);
  ASSERT_TRUE(world.Start(""));
  // Shared with the watcher, which outlives the test if the dialog never comes.
  auto error = std::make_shared<QStringList>();
  WhenModal<CErrorTextDlg>(
      [error](CErrorTextDlg* dlg) {
        *error << dlg->windowTitle() << dlg->ControlText(1003) << dlg->ControlText(1004)
               << dlg->ControlText(1018);
        dlg->accept();
      },
      kCommandLimitMs);
  const GuiSimWorld::LoadSeen seen = world.Load("MF/Slot-2", "XQV-101.LOD");

  ASSERT_EQ(error->size(), 4);
  EXPECT_EQ(error->at(0), "Tavrel - Error");
  EXPECT_EQ(error->at(1), "177");
  EXPECT_EQ(error->at(2), "The follow status message was received from the instrument.");
  EXPECT_TRUE(error->at(3).contains("Burn failed")) << error->at(3).toStdString();
  // The end says which module failed and with what.
  // and where the image it was being given is kept for a restore.
  EXPECT_TRUE(seen.completion.startsWith(
      "Load of firmware did not complete.\n\nMF/Slot-2: load failed, restore from "))
      << seen.completion.toStdString();
  EXPECT_TRUE(seen.completion.endsWith(".LOD (error 177)")) << seen.completion.toStdString();
  EXPECT_EQ(world.port.LoadProgressDialog(), nullptr);
  EXPECT_TRUE(world.Frame()->isEnabled());
  EXPECT_EQ(world.Upper()->count(), 3);  // rescanned all the same
}

// A fault given to the mainframe while the window runs acts on the next
// command.
TEST(LoadThroughWindow, AFaultGivenWhileTheWindowRunsActsOnTheNextCommand) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  ASSERT_EQ(world.Tool({"fault", world.SimDir(), "MF/Slot-2", "burn-event", "Burn failed"}), 0);
  auto code = std::make_shared<QString>();
  WhenModal<CErrorTextDlg>(
      [code](CErrorTextDlg* dlg) {
        *code = dlg->ControlText(1003);
        dlg->accept();
      },
      kCommandLimitMs);
  const GuiSimWorld::LoadSeen seen = world.Load("MF/Slot-2", "XQV-101.LOD");
  EXPECT_EQ(*code, "177");
  EXPECT_TRUE(seen.completion.startsWith("Load of firmware did not complete."));
}

// Every module answered No: nothing was written, and the end says so.
TEST(LoadThroughWindow, NoToEveryQuestionStillEndsWithASummary) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  world.Click(world.Upper(), "MF/Slot-1");
  ASSERT_TRUE(world.EnabledWhenMenuOpens(ID_LOAD_FIRMWARE));
  WhenModal<QFileDialog>([](QFileDialog* dlg) { QMetaObject::invokeMethod(dlg, "accept"); });
  WhenModal<CYesNoDlg>(
      [](CYesNoDlg* dlg) {
        // The whole question shows: a long path widens the box.
        const QLabel* text = dlg->findChild<QLabel*>(QStringLiteral("1004"));
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(dlg->ControlText(1004).section('\n', 2, 2).mid(6)));
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        test::SaveScreenshot(dlg, "load-question");
        QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(CYesNoDlg::kNoButton)), Qt::LeftButton);
      },
      kCommandLimitMs);
  auto end = std::make_shared<QString>();
  WhenModal<QMessageBox>(
      [end](QMessageBox* box) {
        *end = box->text();
        box->accept();
      },
      kCommandLimitMs);
  world.Frame()->CommandAction(ID_LOAD_FIRMWARE)->trigger();
  EXPECT_EQ(*end, "Load of firmware did not complete.\n\nMF/Slot-1: skipped, left out");
}

// Escape at the question ends the whole run: no later module is asked about.
TEST(LoadThroughWindow, EscapeAtTheQuestionCancelsTheWholeRun) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  world.Click(world.Upper(), "MF/Slot-1");
  world.Click(world.Upper(), "MF/Slot-2");
  ASSERT_TRUE(world.EnabledWhenMenuOpens(ID_LOAD_FIRMWARE));
  auto fileDialogs = std::make_shared<int>(0);
  QTimer files;  // accepts every file dialog, counting them
  QObject::connect(&files, &QTimer::timeout, [fileDialogs] {
    if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      ++*fileDialogs;
      QMetaObject::invokeMethod(dlg, "accept");
    }
  });
  files.start(10);
  WhenModal<CYesNoDlg>([](CYesNoDlg* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); },
                       kCommandLimitMs);
  auto end = std::make_shared<QString>();
  WhenModal<QMessageBox>(
      [end](QMessageBox* box) {
        *end = box->text();
        box->accept();
      },
      kCommandLimitMs);
  world.Frame()->CommandAction(ID_LOAD_FIRMWARE)->trigger();
  files.stop();
  EXPECT_EQ(*fileDialogs, 1);
  EXPECT_EQ(*end, "Load of firmware did not complete.\n\nMF/Slot-1: skipped, left out\n"
                  "MF/Slot-2: skipped, the run was cancelled");
}

TEST(ChecksumThroughWindow, EachBoxNamesItsModuleInTheTitleBar) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  world.Click(world.Upper(), "MF/Slot-1");
  world.Click(world.Upper(), "Exp-1/Slot-2");
  ASSERT_TRUE(world.EnabledWhenMenuOpens(ID_CHECKSUM));
  QStringList titles;
  QTimer answer;  // accepts each box as it comes
  QObject::connect(&answer, &QTimer::timeout, [&titles] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      titles << box->windowTitle();
      box->accept();
    }
  });
  answer.start(10);
  world.Frame()->CommandAction(ID_CHECKSUM)->trigger();
  answer.stop();
  EXPECT_EQ(titles, (QStringList{"Tavrel - Checksum - MF/Slot-1", "Tavrel - Checksum - Exp-1/Slot-2"}));
}

}  // namespace
}  // namespace tavrel
