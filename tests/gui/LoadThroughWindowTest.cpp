// A Load through the real windows on a simulated mainframe: the file dialog,
// the question, the progress window with its title and percentage, the
// completion box and the rebuilt lists; and a failing module's error dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "GuiSimWorld.h"
#include "app/TavrelApp.h"
#include "operations/MenuTable.h"
#include "platform/UiPort.h"
#include "ui/CDeviceListBox.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CYesNoDlg.h"
#include "ui/QtPort.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;
using test::WhenModal;

// The whole command may take a while under the sanitizers.
constexpr int kCommandLimitMs = 60000;

// Picks the file in the load dialog as a user does; notes what it offered.
void ChooseInFileDialog(const QString& name, QString* title, QString* folder) {
  WhenModal<QFileDialog>([=](QFileDialog* dlg) {
    *title = dlg->windowTitle();
    *folder = QDir(dlg->directory()).canonicalPath();
    auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
    QApplication::setActiveWindow(dlg);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QMetaObject::invokeMethod(dlg, "accept");
  });
}

void AnswerYes(QString* question) {
  WhenModal<CYesNoDlg>(
      [=](CYesNoDlg* dlg) {
        *question = dlg->ControlText(1004);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(kResultYes)),
                          Qt::LeftButton);
      },
      kCommandLimitMs);
}

void AcceptCompletionBox(QString* text, QString* title) {
  WhenModal<QMessageBox>(
      [=](QMessageBox* box) {
        *text = box->text();
        *title = box->windowTitle();
        box->accept();
      },
      kCommandLimitMs);
}

class LoadThroughWindow : public ::testing::Test {
 protected:
  void RunLoad(const QString& position) {
    world.Click(world.Upper(), position);
    ASSERT_TRUE(world.EnabledWhenMenuOpens(ID_LOAD_FIRMWARE));
    ChooseInFileDialog("XQV-101.LOD", &fileTitle, &fileFolder);
    AnswerYes(&question);
    AcceptCompletionBox(&completion, &completionTitle);
    world.Frame()->CommandAction(ID_LOAD_FIRMWARE)->trigger();
  }

  GuiSimWorld world;
  QString fileTitle, fileFolder, question, completion, completionTitle;
};

TEST_F(LoadThroughWindow, LoadsShowsProgressAndCompletionAndRebuildsTheLists) {
  ASSERT_TRUE(world.Start(""));
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()).at(0),
            "Vandelorn\tXQV-101\tMF/Slot-1\tB000001\t3.4\t4.1");
  RunLoad("MF/Slot-1");

  EXPECT_EQ(fileTitle, "Load frame/slot: MF/Slot-1 from ...");
  EXPECT_EQ(fileFolder, QDir(QString::fromStdString(world.StartDir() + "/FIRMWARE")).canonicalPath());
  EXPECT_EQ(question, "Do you really want to load the selected software into the instrument.");
  ASSERT_FALSE(world.port.loadSteps.empty());
  EXPECT_EQ(world.port.loadSteps.front(), "Tavrel - Loading  MF/Slot-1|0%");
  EXPECT_EQ(world.port.loadSteps.back(), "Tavrel - Loading  MF/Slot-1|100%");
  EXPECT_EQ(completionTitle, "Tavrel");
  EXPECT_EQ(completion, "Load of firmware complete.");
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

TEST_F(LoadThroughWindow, AFailingBurnShowsTheErrorDialogWithCodeAndText) {
  ASSERT_EQ(world.Mainframe().Tool(
                {"fault", world.Mainframe().Dir(), "MF/Slot-2", "burn-event", "Burn failed"}),
            0);
  ASSERT_TRUE(world.Start(""));
  QString errorTitle, errorCode, errorText, received;
  WhenModal<CErrorTextDlg>(
      [&](CErrorTextDlg* dlg) {
        errorTitle = dlg->windowTitle();
        errorCode = dlg->ControlText(1003);
        errorText = dlg->ControlText(1004);
        received = dlg->ControlText(1018);
        dlg->accept();
      },
      kCommandLimitMs);
  RunLoad("MF/Slot-2");

  EXPECT_EQ(errorTitle, "Tavrel - Error");
  EXPECT_EQ(errorCode, "177");
  EXPECT_EQ(errorText, "The follow status message was received from the instrument.");
  EXPECT_TRUE(received.contains("Burn failed")) << received.toStdString();
  EXPECT_EQ(completion, "Load of firmware did not complete.");
  EXPECT_EQ(world.port.LoadProgressDialog(), nullptr);
  EXPECT_TRUE(world.Frame()->isEnabled());
  EXPECT_EQ(world.Upper()->count(), 3);  // rescanned all the same
}

}  // namespace
}  // namespace tavrel
