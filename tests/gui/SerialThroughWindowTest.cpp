// Change Serial number & Options through the real windows on a simulated
// mainframe: the password, the serial-number dialog of the highlighted
// module, its option check boxes, the completion box and the new line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "GuiSimWorld.h"
#include "menus/MenuTable.h"
#include "report/ErrorReporting.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"
#include "ui/COptionSelectDlg.h"
#include "ui/CSerialOptionDlg.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;
using test::WhenModal;

// Limit for the wait on the completion box, which opens only after the new serial number and
// options have been written to the simulated module.
constexpr int kCommandLimitMs = 60000;

// The dialogs give each button its numeric control id as its object name; the result is null if
// there is no such button.
QPushButton* Button(QWidget* dialog, int id) {
  return dialog->findChild<QPushButton*>(QString::number(id));
}

TEST(SerialThroughWindow, NewSerialNumberAndOptionBitReachTheModule) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start("-K"));
  // The password is queued before the password command is triggered, so the command finds it
  // waiting.
  world.EnterPassword("7093");
  world.Frame()->CommandAction(ID_ENGINEERING_PASSWORD)->trigger();
  world.Click(world.Upper(), "MF/Slot-1");
  ASSERT_TRUE(world.EnabledWhenMenuOpens(ID_CHANGE_SERIAL));

  QString caption, serialShown, optionShown, optionAfterBoxes;
  QStringList labels;
  // The option boxes open from inside the serial dialog when button 1023 is clicked, so their
  // handler is registered within this one, before that click.
  WhenModal<CSerialOptionDlg>([&](CSerialOptionDlg* dlg) {
    caption = dlg->windowTitle();
    serialShown = dlg->SerialEdit()->text();
    optionShown = dlg->OptionEdit()->text();
    EXPECT_EQ(HelpContext, 140);
    WhenModal<COptionSelectDlg>([&](COptionSelectDlg* boxes) {
      EXPECT_EQ(HelpContext, 1180);
      for (int k = 0; k < COptionSelectDlg::kBoxes; ++k)
        if (!boxes->Box(k)->isHidden()) labels << boxes->Box(k)->text();
      boxes->Box(1)->setChecked(true);  // bit 5
      QTest::mouseClick(Button(boxes, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dlg, 1023), Qt::LeftButton);
    optionAfterBoxes = dlg->OptionEdit()->text();
    dlg->SerialEdit()->selectAll();
    QTest::keyClicks(dlg->SerialEdit(), "B000777");
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
  });
  QString completion;
  // Registered before the command is triggered, because trigger returns only after the whole
  // command, completion box included, has run.
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    completion = box->text();
    box->accept();
  }, kCommandLimitMs);
  world.Frame()->CommandAction(ID_CHANGE_SERIAL)->trigger();

  EXPECT_EQ(caption, "MF/Slot-1: Change Serial number & Option");
  EXPECT_EQ(serialShown, "B000001");
  EXPECT_EQ(optionShown, "X0003");
  EXPECT_EQ(labels, (QStringList{"Second input channel", "Extended memory"}));
  // Checking box 1 adds bit 5: 0x0003 | 0x0020 = 0x0023.
  EXPECT_EQ(optionAfterBoxes, "X0023");
  EXPECT_EQ(completion, "Edit of serial numbers and options complete.");
  // Once the dialogs have closed, HelpContext is back at 0.
  EXPECT_EQ(HelpContext, 0);
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()).at(0),
            "Vandelorn\tXQV-101\tMF/Slot-1\tB000777\t3.4\t4.1");
}

}  // namespace
}  // namespace tavrel
