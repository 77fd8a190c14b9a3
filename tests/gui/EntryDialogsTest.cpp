// The dialogs of serial-number, option and password entry, bound to the
// core's forms: texts, control order, enabling, the hidden option group,
// the check boxes of the labelled bits, the masked password entry.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "forms/OptionSelectForm.h"
#include "forms/PasswordForm.h"
#include "forms/SerialOptionForm.h"
#include "report/ErrorReporting.h"
#include "ui/CErrorDlg.h"
#include "ui/COptionSelectDlg.h"
#include "ui/CPasswordDlg.h"
#include "ui/CSerialOptionDlg.h"

namespace tavrel {
namespace {

using test::ChildOrder;
using test::ChildText;
using test::RecordingQtPort;
using test::WhenModal;

// Tests the password, serial-number and option, and option check-box dialogs, each built over a
// core form that it reads when constructed and writes back on accept. Each test opens a form,
// builds the dialog on it, then either drives the widgets directly or, for exec(), first queues a
// WhenModal handler that acts once the modal window shows. Controls are found by an object name
// holding their decimal control id, and ChildOrder compares their order. HelpContext is a global
// the dialogs set and clear, so tests put it back to 0 before they end.
constexpr std::uint32_t kB001234 = (1u << 27) | (31u << 22) | 1234u;

// Ids used here: 1 is OK, 2 is Cancel, and 1023 is the check-box button of the serial dialog.
QPushButton* Button(QWidget* dialog, int id) {
  return dialog->findChild<QPushButton*>(QString::number(id));
}

// Replaces the whole text by keystrokes, so the edit's length limit and the dialog's change
// handlers run as they would for a user. keyClicks with an empty text sends nothing and would
// leave the old text selected, so Delete clears it instead.
void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
    return;
  }
  QTest::keyClicks(edit, text);
}

// Compares neighbours only. For {"1000", "1", "2"} it checks that 1000 comes before 1 and 1 before
// 2, and names the later child on failure.
void ExpectOrder(QWidget* dialog, std::initializer_list<const char*> names) {
  const char* previous = nullptr;
  for (const char* name : names) {
    if (previous != nullptr) {
      EXPECT_LT(ChildOrder(dialog, previous), ChildOrder(dialog, name)) << name;
    }
    previous = name;
  }
}

TEST(PasswordDialog, MaskedEntryOfEightAndOkOnlyWithText) {
  RecordingQtPort port;
  PasswordForm form;
  form.Open();
  CPasswordDlg dialog(nullptr, form);
  EXPECT_EQ(dialog.windowTitle(), "Tavrel - Password");
  EXPECT_EQ(ChildText(&dialog, "1"), "OK");
  EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "Enter password");
  // The edit comes before OK, and OK before Cancel.
  ExpectOrder(&dialog, {"1000", "1", "2"});
  QLineEdit* edit = dialog.Edit();
  EXPECT_EQ(edit->objectName(), "1000");
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(edit->text().isEmpty());
  QPushButton* ok = Button(&dialog, 1);
  EXPECT_FALSE(ok->isEnabled());

  // Focus is only given to a shown, active window; Settle lets the pending show and activation
  // events run first.
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  test::Settle();
  EXPECT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClicks(edit, "moonfox99");  // the ninth character is refused
  EXPECT_EQ(edit->text(), "moonfox9");
  EXPECT_EQ(form.Text(), "moonfox9");
  EXPECT_TRUE(ok->isEnabled());
  // Clearing the text disables OK again.
  Type(edit, "");
  EXPECT_FALSE(ok->isEnabled());
  // With OK disabled, Return does not accept, so the dialog stays open.
  QTest::keyClick(edit, Qt::Key_Return);  // nothing to accept yet
  EXPECT_TRUE(dialog.isVisible());

  // F1 asks for help on whatever HelpContext holds, and the port records that topic in helpTopics.
  HelpContext = 136;  // as the form's opening set it
  QTest::keyClick(edit, Qt::Key_F1);
  EXPECT_EQ(port.helpTopics, std::vector<int>{136});
  HelpContext = 0;
}

TEST(PasswordDialog, OkHandsTheEntryToTheFormAndCancelDoesNot) {
  RecordingQtPort port;
  {
    PasswordForm form;
    form.Open();
    // Queued before exec(), which blocks until the handler has closed the dialog.
    WhenModal<CPasswordDlg>([](CPasswordDlg* dlg) {
      QTest::keyClicks(dlg->Edit(), "moonfox");
      QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    });
    {
      // The inner scope destroys the dialog before the form is checked, which shows the text stays
      // with the form.
      CPasswordDlg dialog(nullptr, form);
      EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    }
    // Closing the dialog leaves the entry with the form, to be checked.
    EXPECT_EQ(form.Text(), "moonfox");
  }
  PasswordForm form;
  form.Open();
  WhenModal<CPasswordDlg>([](CPasswordDlg* dlg) {
    QTest::keyClicks(dlg->Edit(), "moonfox");
    // Escape rejects the dialog even though text was typed.
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  CPasswordDlg dialog(nullptr, form);
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  HelpContext = 0;
}

// Each test gets a fresh temporary folder with a LOD file whose header labels option bits 0 and 5,
// the labels the check-box tests expect.
class SerialOptionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    lod_ = dir_.filePath("XQV4051.LOD").toStdString();
    QFile file(QString::fromStdString(lod_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MODEL_ID:4660\r\nNOMENCLATURE:XQV4051\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
               "OPTION_BIT0:Second input channel\r\nOPTION_BIT5:Extended memory\r\n"
               "END_HEADER:\r\nS9030000FC\n");
  }
  void TearDown() override { HelpContext = 0; }

  // Returns an opened form with serial B001234, option word 0x0102 and the fixture's file. With
  // hasOptions false the module has no option word, and the option group is hidden. Tests that
  // change fields afterwards call Open again so the dialog sees the new state.
  SerialOptionForm Form(int level, bool hasOptions = true) {
    SerialOptionForm form;
    form.module = {3, 0, 7, false, true, hasOptions};
    form.accessLevel = level;
    form.serialNumber = kB001234;
    form.optionWord = 0x0102;
    form.filePath = lod_;
    form.Open();
    return form;
  }

  RecordingQtPort port_;
  QTemporaryDir dir_;
  std::string lod_;
};

TEST_F(SerialOptionDialogTest, OpensWithTheFormsTextsInTemplateOrder) {
  SerialOptionForm form = Form(1);
  form.module.multiFrame = true;
  form.module.frame = 1;
  form.Open();
  CSerialOptionDlg dialog(nullptr, form);
  // Frame 1 of a multi-frame system with slot 3 gives the "Exp-1/Slot-3" prefix.
  EXPECT_EQ(dialog.windowTitle(), "Exp-1/Slot-3: Change Serial number & Option");
  EXPECT_EQ(dialog.SerialEdit()->text(), "B001234");
  EXPECT_EQ(dialog.SerialEdit()->maxLength(), 7);
  // The option word is shown as X with four uppercase hex digits: 0x0102 gives X0102.
  EXPECT_EQ(dialog.OptionEdit()->text(), "X0102");
  EXPECT_EQ(dialog.findChild<QGroupBox*>("1024")->title(), "Option Word Value");
  EXPECT_EQ(ChildText(&dialog, "1025"), "Numeric Value:");
  EXPECT_EQ(ChildText(&dialog, "1023"), "Option Check Boxes");
  ExpectOrder(&dialog, {"1019", "1024", "1025", "1020", "1023", "1", "2"});
  EXPECT_TRUE(Button(&dialog, 1)->isEnabled());
  EXPECT_TRUE(Button(&dialog, 1023)->isEnabled());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  test::Settle();
  EXPECT_EQ(QApplication::focusWidget(), dialog.SerialEdit());
  QTest::keyClick(dialog.SerialEdit(), Qt::Key_F1);
  // HelpContext was not set by this test, so topic 140 comes from the form's opening.
  EXPECT_EQ(port_.helpTopics, std::vector<int>{140});
}

// At access level 1 OK needs a seven-character serial starting with a letter ("1001234" and
// "B00123" fail), and an option that is either X with uppercase hex ("x00ff" fails) or decimal
// digits ("255" passes, "12A" fails). An empty serial fails too.
TEST_F(SerialOptionDialogTest, OkFollowsTheQuickChecksOfBothEdits) {
  SerialOptionForm form = Form(1);
  CSerialOptionDlg dialog(nullptr, form);
  QPushButton* ok = Button(&dialog, 1);
  struct Case {
    const char* serial;
    const char* option;
    bool enabled;
  };
  const Case cases[] = {
      {"B00123", "X0102", false}, {"B001234", "X0102", true}, {"1001234", "X0102", false},
      {"AB01234", "x00ff", false}, {"AB01234", "X00FF", true}, {"AB01234", "255", true},
      {"AB01234", "12A", false},  {"", "255", false},
  };
  for (const Case& c : cases) {
    Type(dialog.SerialEdit(), c.serial);
    Type(dialog.OptionEdit(), c.option);
    EXPECT_EQ(ok->isEnabled(), c.enabled) << c.serial << " " << c.option;
  }
  // maxLength 7 refuses the eighth character and keeps B001234.
  Type(dialog.SerialEdit(), "B0012345");  // the eighth character is refused
  EXPECT_EQ(dialog.SerialEdit()->text(), "B001234");
}

// At access level 2 an empty serial is accepted. The form then holds DD000001, the option word
// stays 0x0102, and accepting clears HelpContext.
TEST_F(SerialOptionDialogTest, ManufacturingTakesAnEmptySerialText) {
  SerialOptionForm form = Form(2);
  WhenModal<CSerialOptionDlg>([](CSerialOptionDlg* dlg) {
    Type(dlg->SerialEdit(), "");
    EXPECT_TRUE(Button(dlg, 1)->isEnabled());
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
  });
  CSerialOptionDlg dialog(nullptr, form);
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(form.serialNumber, (3u << 27) | (3u << 22) | 1u);  // DD000001
  EXPECT_EQ(form.optionWord, 0x0102u);
  EXPECT_EQ(HelpContext, 0);
}

// The nested handler is queued before the click because the click blocks while the error dialog
// runs. The error's control 1003 carries code 165. OK leaves the dialog open, and Cancel keeps the
// old option word even though X00FF was typed.
TEST_F(SerialOptionDialogTest, AParseErrorKeepsTheDialogOpenAndCancelChangesNothing) {
  SerialOptionForm form = Form(1);
  unsigned code = 0;
  bool stillOpen = false;
  WhenModal<CSerialOptionDlg>([&](CSerialOptionDlg* dlg) {
    Type(dlg->SerialEdit(), "B-12345");  // passes the quick check, not the parser
    Type(dlg->OptionEdit(), "X00FF");
    WhenModal<CErrorDlg>([&](CErrorDlg* error) {
      code = error->ControlText(1003).toUInt();
      error->accept();
    });
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    stillOpen = dlg->isVisible();
    QTest::mouseClick(Button(dlg, 2), Qt::LeftButton);
  });
  CSerialOptionDlg dialog(nullptr, form);
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(code, 165u);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(form.optionWord, 0x0102u);
  EXPECT_EQ(HelpContext, 0);
}

// Without an option word, the group (1024), its label (1025), the edit (1020) and the check-box
// button (1023) are hidden. OK and Cancel move up to the group's top, and the dialog shrinks by
// exactly the distance they moved.
TEST_F(SerialOptionDialogTest, WithoutAnOptionWordTheGroupHidesAndTheButtonsMoveUp) {
  SerialOptionForm full = Form(1);
  CSerialOptionDlg withGroup(nullptr, full);
  SerialOptionForm form = Form(1, false);
  CSerialOptionDlg dialog(nullptr, form);
  for (const char* name : {"1024", "1025", "1020", "1023"})
    EXPECT_TRUE(dialog.findChild<QWidget*>(name)->isHidden()) << name;
  const QWidget* group = withGroup.findChild<QWidget*>("1024");
  EXPECT_EQ(Button(&dialog, 1)->y(), group->y());
  EXPECT_EQ(Button(&dialog, 2)->y(), group->y());
  EXPECT_EQ(withGroup.height() - dialog.height(), Button(&withGroup, 1)->y() - group->y());
  EXPECT_FALSE(Button(&withGroup, 1)->isHidden());
}

// The check-box button needs labelled bits. It is disabled with no file path, and also when the
// module has no record, although the option group still shows in that case.
TEST_F(SerialOptionDialogTest, CheckBoxButtonNeedsLabelledBits) {
  {
    SerialOptionForm form = Form(1);
    form.filePath.clear();
    form.Open();
    CSerialOptionDlg dialog(nullptr, form);
    EXPECT_FALSE(Button(&dialog, 1023)->isEnabled());
  }
  SerialOptionForm form = Form(1);
  form.module.hasRecord = false;  // no record: the group shows, the button is off
  form.Open();
  CSerialOptionDlg dialog(nullptr, form);
  EXPECT_FALSE(Button(&dialog, 1023)->isEnabled());
  EXPECT_FALSE(dialog.findChild<QWidget*>("1024")->isHidden());
}

// 0x0102 has bits 1 and 8 set and bits 0 and 5 clear, so both boxes start unchecked. Checking both
// adds 0x0001 and 0x0020, giving 0x0123. HelpContext is 1180 while the boxes are open and is
// restored to 140 on return.
TEST_F(SerialOptionDialogTest, CheckBoxesShowOnlyLabelledBitsAndSetTheOptionText) {
  SerialOptionForm form = Form(1);
  bool seen = false;
  WhenModal<CSerialOptionDlg>([&](CSerialOptionDlg* dlg) {
    Type(dlg->OptionEdit(), "X0102");
    WhenModal<COptionSelectDlg>([&](COptionSelectDlg* boxes) {
      seen = true;
      EXPECT_EQ(HelpContext, 1180);
      EXPECT_EQ(boxes->windowTitle(), "Tavrel - Option Selection  Slot 3");
      EXPECT_EQ(boxes->Box(0)->text(), "Second input channel");
      EXPECT_EQ(boxes->Box(1)->text(), "Extended memory");
      EXPECT_FALSE(boxes->Box(0)->isChecked());  // bit 0 of 0x0102
      EXPECT_FALSE(boxes->Box(1)->isChecked());  // bit 5
      QTest::mouseClick(boxes->Box(0), Qt::LeftButton, {}, QPoint(5, 5));
      QTest::mouseClick(boxes->Box(1), Qt::LeftButton, {}, QPoint(5, 5));
      QTest::mouseClick(Button(boxes, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dlg, 1023), Qt::LeftButton);
    EXPECT_EQ(HelpContext, 140);
    // Bits 1 and 8 had no box and kept their values.
    EXPECT_EQ(dlg->OptionEdit()->text(), "X0123");
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
  });
  CSerialOptionDlg dialog(nullptr, form);
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(seen);
  EXPECT_EQ(form.optionWord, 0x0123u);
}

// The boxes are packed onto the labelled bits in order: box 0 is bit 2, box 1 is bit 9 and box 2
// is bit 15, and boxes 3 to 15 are hidden. 0x8004 has bits 2 and 15 set, so boxes 0 and 2 start
// checked.
TEST(OptionSelectDialog, BoxesForTheUsedBitsOnlyAndTheDialogShortened) {
  RecordingQtPort port;
  std::array<std::string, 16> labels;
  labels[2] = "Bit two";
  labels[9] = "Bit nine";
  labels[15] = "Bit fifteen";
  OptionSelectForm form(4, 1, true, labels, 0x8004);
  OptionSelectForm all(4, 1, true, std::array<std::string, 16>{"a", "b", "c", "d", "e", "f", "g",
                                                                "h", "i", "j", "k", "l", "m", "n",
                                                                "o", "p"},
                       0);
  COptionSelectDlg full(nullptr, all);
  COptionSelectDlg dialog(nullptr, form);
  EXPECT_EQ(dialog.windowTitle(), "Tavrel - Option Selection  Exp-1/Slot-4");
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(dialog.Box(k)->objectName(), QStringLiteral("Check%1").arg(k));
    EXPECT_EQ(dialog.Box(k)->isHidden(), k >= 3) << k;
    EXPECT_FALSE(full.Box(k)->isHidden()) << k;
  }
  EXPECT_EQ(dialog.Box(0)->text(), "Bit two");
  EXPECT_EQ(dialog.Box(2)->text(), "Bit fifteen");
  EXPECT_TRUE(dialog.Box(0)->isChecked());
  EXPECT_FALSE(dialog.Box(1)->isChecked());
  EXPECT_TRUE(dialog.Box(2)->isChecked());
  // The buttons sit below the last box shown; the dialog lost 13 rows.
  const int row = full.Box(1)->y() - full.Box(0)->y();
  EXPECT_EQ(Button(&dialog, 1)->y() - dialog.Box(2)->y(), Button(&full, 1)->y() - full.Box(15)->y());
  EXPECT_EQ(full.height() - dialog.height(), full.Box(15)->y() - full.Box(2)->y());
  // A tolerance of 13 pixels allows one pixel of rounding per row.
  EXPECT_NEAR(full.height() - dialog.height(), 13 * row, 13);
  // Check15 is hidden here but still keeps its place in the order.
  ExpectOrder(&dialog, {"Check0", "Check15", "1", "2"});

  // Checking bit 9 and clearing bit 15 leaves bits 2 and 9: 0x0004 | 0x0200 = 0x0204.
  dialog.Box(1)->setChecked(true);
  dialog.Box(2)->setChecked(false);
  HelpContext = 1180;
  dialog.accept();
  EXPECT_EQ(form.Value(), 0x0204u);
  EXPECT_EQ(HelpContext, 0);
}

}  // namespace
}  // namespace tavrel
