// The four modal dialogs of the error reporting, run through the core's
// reporting functions and the Qt port.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "report/ErrorReporting.h"
#include "ui/CErrorDlg.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CTemplateDialog.h"
#include "ui/CVisaErrorDlg.h"
#include "ui/CYesNoDlg.h"

namespace tavrel {
namespace {

using test::ChildOrder;
using test::ChildText;
using test::RecordingQtPort;
using test::WhenModal;

// Tests the error, warning, VISA-error, error-with-text and yes/no dialogs as opened by the core's
// ShowError, ShowWarning, ShowErrorWithText and AskYesNo, or by the port's ShowErrorDialog. Each
// test installs a RecordingQtPort and queues a WhenModal handler. The handler checks texts by
// control id (1004 message, 1003 code, 1011 location, 1018 received text), their order, and
// sometimes size and font, then closes the dialog. Afterwards the test checks that the handler
// ran, which help topics the port recorded, and what HelpContext holds. Button finds a push button
// by its decimal id.
QPushButton* Button(QWidget* dialog, int id) {
  return dialog->findChild<QPushButton*>(QString::number(id));
}

TEST(ErrorDialog, ShowsTitleMessageCodeInTemplateOrderAndHelpFollowsTheCode) {
  RecordingQtPort port;
  HelpContext = 0;
  bool seen = false;
  WhenModal<CErrorDlg>([&](CErrorDlg* dlg) {
    seen = true;
    EXPECT_EQ(dlg->windowTitle(), "Tavrel - Error");
    EXPECT_EQ(ChildText(dlg, "1004"),
              "The file does not match the instrument.\nEither the serial number or model ID is "
              "incorrect.");
    EXPECT_EQ(ChildText(dlg, "1003"), "153");
    EXPECT_LT(ChildOrder(dlg, "1"), ChildOrder(dlg, "1004"));
    EXPECT_LT(ChildOrder(dlg, "1004"), ChildOrder(dlg, "1003"));
    // The size is given in dialog units and converted by the dialog's own Units(), so the check
    // holds at any font metrics.
    EXPECT_EQ(dlg->size(), dlg->Units().Size(186, 94));
    EXPECT_EQ(dlg->font().pointSize(), 10);
    EXPECT_EQ(HelpContext, 2030);
    QTest::keyClick(dlg, Qt::Key_F1);
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
  });
  // ShowError sets HelpContext to 2030 for code 153 while the dialog is open and clears it to 0
  // after.
  ShowError(153);
  EXPECT_TRUE(seen);
  EXPECT_EQ(port.helpTopics, std::vector<int>{2030});
  EXPECT_EQ(HelpContext, 0);
}

TEST(ErrorDialog, WarningTitleAndEscapeCloses) {
  RecordingQtPort port;
  bool seen = false;
  WhenModal<CErrorDlg>([&](CErrorDlg* dlg) {
    seen = true;
    EXPECT_EQ(dlg->windowTitle(), "Tavrel - Warning");
    EXPECT_EQ(ChildText(dlg, "1004"), "No instruments where found");
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  // A warning uses the same CErrorDlg class as an error; only the title differs.
  ShowWarning(137);
  EXPECT_TRUE(seen);
}

TEST(VisaErrorDialog, ShowsLocationAndStatusOnTwoLines) {
  RecordingQtPort port;
  bool seen = false;
  WhenModal<CVisaErrorDlg>([&](CVisaErrorDlg* dlg) {
    seen = true;
    EXPECT_EQ(dlg->windowTitle(), "Tavrel - Error");
    EXPECT_EQ(ChildText(dlg, "1004"), "A call to viSetAttribute failed.");
    // The "\r\n" in the detail passed below is shown as a plain "\n".
    EXPECT_EQ(ChildText(dlg, "1011"), "MF/Slot-5\nVisa status: Timeout expired");
    EXPECT_EQ(ChildText(dlg, "1003"), "150");
    EXPECT_LT(ChildOrder(dlg, "1"), ChildOrder(dlg, "1004"));
    EXPECT_LT(ChildOrder(dlg, "1004"), ChildOrder(dlg, "1011"));
    EXPECT_LT(ChildOrder(dlg, "1011"), ChildOrder(dlg, "1003"));
    EXPECT_EQ(dlg->size(), dlg->Units().Size(186, 119));
    // The VISA dialog uses an 8-point font, while the plain error dialog uses 10.
    EXPECT_EQ(dlg->font().pointSize(), 8);
    // Space on the focused OK button activates it.
    QTest::keyClick(Button(dlg, 1), Qt::Key_Space);
  });
  port.ShowErrorDialog({ErrorDialogKind::VisaError, "Tavrel - Error", 150,
                        "A call to viSetAttribute failed.",
                        "MF/Slot-5\r\nVisa status: Timeout expired"});
  EXPECT_TRUE(seen);
}

TEST(ErrorTextDialog, ShowsReceivedTextAndLeavesHelpContext) {
  RecordingQtPort port;
  // ShowErrorWithText neither sets nor clears HelpContext: F1 records 140, and 140 is still there
  // afterwards.
  HelpContext = 140;
  bool seen = false;
  WhenModal<CErrorTextDlg>([&](CErrorTextDlg* dlg) {
    seen = true;
    EXPECT_EQ(ChildText(dlg, "1004"),
              "The follow status message was received from the instrument.");
    EXPECT_EQ(ChildText(dlg, "1018"), "-310,\"System error\"");
    EXPECT_EQ(ChildText(dlg, "1003"), "177");
    EXPECT_LT(ChildOrder(dlg, "1004"), ChildOrder(dlg, "1018"));
    EXPECT_LT(ChildOrder(dlg, "1018"), ChildOrder(dlg, "1003"));
    QTest::keyClick(dlg, Qt::Key_F1);
    QTest::keyClick(dlg, Qt::Key_Return);
  });
  ShowErrorWithText(177, "-310,\"System error\"");
  EXPECT_TRUE(seen);
  EXPECT_EQ(port.helpTopics, std::vector<int>{140});
  EXPECT_EQ(HelpContext, 140);
  HelpContext = 0;
}

// While the core works on a module, each error dialog names it on a line
// of its own below its texts, above the code; texts and title stay as
// they are. A text that names the module already gets no line.
TEST(ErrorDialogs, NameTheModuleTheCoreWorksOn) {
  // An empty position sets module index -1 and gives no line. A VISA detail that already starts
  // with the position gives no line either.
  const struct {
    ErrorDialogKind kind;
    const char* detail;
    const char* position;
    const char* line;  // nullptr: no line
  } cases[] = {
      {ErrorDialogKind::Error, "", "MF/Slot-2", "Module: MF/Slot-2"},
      {ErrorDialogKind::Warning, "", "Slot 4", "Module: Slot 4"},
      {ErrorDialogKind::ErrorText, "-310,\"System error\"", "Exp-1/Slot-2", "Module: Exp-1/Slot-2"},
      {ErrorDialogKind::VisaError, "Frame and slot unknown\r\nVisa status: Timeout expired",
       "MF/Slot-2", "Module: MF/Slot-2"},
      {ErrorDialogKind::VisaError, "MF/Slot-2\r\nVisa status: Timeout expired", "MF/Slot-2",
       nullptr},
      {ErrorDialogKind::Error, "", "", nullptr},
  };
  for (const auto& c : cases) {
    RecordingQtPort port;
    // Index 2 for any named position, -1 for none.
    port.SetCurrentModule({c.position[0] != '\0' ? 2 : -1, c.position});
    bool seen = false;
    WhenModal<CTemplateDialog>([&](CTemplateDialog* dlg) {
      seen = true;
      EXPECT_EQ(dlg->windowTitle(), "Tavrel - Error") << c.line;
      EXPECT_EQ(ChildText(dlg, "1004"), "Burn failed") << c.line;
      QWidget* line = dlg->Control(QtPort::kModuleLineId);
      if (c.line == nullptr) {
        EXPECT_EQ(line, nullptr) << c.position;
      } else if (line != nullptr) {
        EXPECT_EQ(dlg->ControlText(QtPort::kModuleLineId), c.line);
        // Below every text, above the code and OK.
        const QWidget* code = dlg->Control(1003);
        EXPECT_GT(line->geometry().top(), dlg->Control(1004)->geometry().bottom()) << c.line;
        EXPECT_LT(line->geometry().bottom(), code->geometry().top()) << c.line;
        EXPECT_LE(code->geometry().bottom(), dlg->Control(1)->geometry().top()) << c.line;
        EXPECT_LE(dlg->Control(1)->geometry().bottom(), dlg->height()) << c.line;
        // Only the error-text case is saved as a screenshot.
        if (c.kind == ErrorDialogKind::ErrorText) test::SaveScreenshot(dlg, "error-names-module");
      } else {
        ADD_FAILURE() << "no module line: " << c.line;
      }
      dlg->accept();
    });
    port.ShowErrorDialog({c.kind, "Tavrel - Error", 168, "Burn failed", c.detail});
    EXPECT_TRUE(seen);
  }
}

// Yes is id 6 and No is id 7. Alt, plain and Shift letters all answer, while Escape and closing
// the window give Cancel. One port serves every case, and 32791 is the id of the question text.
TEST(YesNoDialog, AnswersYesNoAndEscape) {
  struct Case {
    const char* name;
    std::function<void(CYesNoDlg*)> act;
    Answer result;
  };
  const Case cases[] = {
      {"Yes clicked", [](CYesNoDlg* d) { QTest::mouseClick(Button(d, 6), Qt::LeftButton); }, Answer::Yes},
      {"No clicked", [](CYesNoDlg* d) { QTest::mouseClick(Button(d, 7), Qt::LeftButton); }, Answer::No},
      {"Alt+N", [](CYesNoDlg* d) { QTest::keyClick(d, Qt::Key_N, Qt::AltModifier); }, Answer::No},
      {"Alt+Y", [](CYesNoDlg* d) { QTest::keyClick(d, Qt::Key_Y, Qt::AltModifier); }, Answer::Yes},
      {"Y", [](CYesNoDlg* d) { QTest::keyClick(d, Qt::Key_Y); }, Answer::Yes},
      {"N", [](CYesNoDlg* d) { QTest::keyClick(d, Qt::Key_N); }, Answer::No},
      {"Shift+Y", [](CYesNoDlg* d) { QTest::keyClick(d, Qt::Key_Y, Qt::ShiftModifier); }, Answer::Yes},
      {"Escape", [](CYesNoDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }, Answer::Cancel},
      {"closed", [](CYesNoDlg* d) { d->close(); }, Answer::Cancel},
  };
  RecordingQtPort port;
  for (const auto& c : cases) {
    bool seen = false;
    WhenModal<CYesNoDlg>([&](CYesNoDlg* dlg) {
      seen = true;
      EXPECT_EQ(dlg->windowTitle(), "Tavrel");
      EXPECT_EQ(ChildText(dlg, "1004"),
                "Do you really want to load the selected software into the instrument.");
      EXPECT_EQ(Button(dlg, 6)->text(), "&Yes");
      EXPECT_EQ(Button(dlg, 7)->text(), "&No");
      EXPECT_LT(ChildOrder(dlg, "1004"), ChildOrder(dlg, "6"));
      EXPECT_LT(ChildOrder(dlg, "6"), ChildOrder(dlg, "7"));
      c.act(dlg);
    });
    EXPECT_EQ(AskYesNo(32791), c.result) << c.name;
    EXPECT_TRUE(seen) << c.name;
  }
}

}  // namespace
}  // namespace tavrel
