// The modeless windows the core opens while it works: scanning, archive read
// and firmware send.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

#include "GuiTestSupport.h"
#include "platform/Interruption.h"
#include "ui/CArchiveProgressDlg.h"
#include "ui/CLoadProgressDlg.h"
#include "ui/ColorRef.h"
#include "ui/CMainFrame.h"
#include "ui/ScanningWindow.h"
#include "ui/TitleFit.h"

namespace tavrel {
namespace {

using test::ChildText;
using test::RecordingQtPort;

// Gathers the text of every label in the dialog, in the order findChildren returns them.
QStringList Texts(const QWidget* dialog) {
  QStringList texts;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

TEST(ScanningWindow, OpensCountsAndCloses) {
  RecordingQtPort port;
  port.OpenScanningDialog();
  ScanningWindow* dlg = port.ScanningDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(dlg->isModal());
  EXPECT_EQ(dlg->parentWidget(), nullptr);
  EXPECT_EQ(dlg->windowTitle(), "Tavrel - Scanning");
  EXPECT_EQ(Texts(dlg), (QStringList{"Scanning for VXI devices", "This may take several minutes.",
                                     "0", "devices found."}));
  port.SetScanningCount(12);
  // The count label is found by its object name.
  EXPECT_EQ(ChildText(dlg, "1010"), "12");
  port.CloseScanningDialog();
  EXPECT_EQ(port.ScanningDialog(), nullptr);
  port.SetScanningCount(13);  // after closing: nothing to update, no harm
}

TEST(ArchiveProgressDialog, TitleCountPositionAndF1) {
  RecordingQtPort port;
  InstrumentListSource none;
  CMainFrame frame(none);
  // The frame is moved away from the origin, so the dialog's offset from the frame is really
  // tested.
  frame.move(100, 80);
  frame.show();
  port.OpenArchiveProgress("Tavrel - Reading from  MF/Slot-4");
  CArchiveProgressDlg* dlg = port.ArchiveProgressDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->windowTitle(), "Tavrel - Reading from  MF/Slot-4");
  EXPECT_EQ(dlg->parentWidget(), &frame);
  EXPECT_FALSE(dlg->isModal());
  EXPECT_TRUE(Texts(dlg).contains("An archive read is in progress."));
  EXPECT_TRUE(Texts(dlg).contains("This will take several minutes."));
  EXPECT_TRUE(Texts(dlg).contains("Number of blocks read:"));
  EXPECT_EQ(ChildText(dlg, "1012"), "0");
  // The template's height and a row for the Cancel button; at least the
  // template's width, more where the title needs it.
  EXPECT_EQ(dlg->height(), dlg->Units().Y(66));
  EXPECT_EQ(dlg->width(), std::max(dlg->Units().X(186), TitleBarWidth(dlg->windowTitle())));
  EXPECT_EQ(ChildText(dlg, "2"), "Cancel");
  // The dialog is placed 60 by 50 units from the frame's top-left corner, in screen coordinates.
  EXPECT_EQ(dlg->pos(), frame.mapToGlobal(QPoint(dlg->Units().X(60), dlg->Units().Y(50))));
  port.SetArchiveBlockCount(7);
  EXPECT_EQ(ChildText(dlg, "1012"), "7");
  QTest::keyClick(dlg, Qt::Key_F1);
  EXPECT_EQ(port.helpTopics, std::vector<int>{1160});
  port.CloseArchiveProgress();
  EXPECT_EQ(port.ArchiveProgressDialog(), nullptr);
}

TEST(ArchiveProgressDialog, WithoutMainWindowHasNoOwner) {
  RecordingQtPort port;
  port.OpenArchiveProgress("Tavrel - Reading from  Slot 4");
  ASSERT_NE(port.ArchiveProgressDialog(), nullptr);
  EXPECT_EQ(port.ArchiveProgressDialog()->parentWidget(), nullptr);
}

TEST(ArchiveProgressDialog, CancelEscAndCloseAskTheReadToStopAndKeepTheWindow) {
  const struct {
    const char* how;
    std::function<void(CArchiveProgressDlg*)> act;
  } cases[] = {
      {"Cancel", [](CArchiveProgressDlg* d) {
         QTest::mouseClick(d->findChild<QPushButton*>("2"), Qt::LeftButton);
       }},
      {"Esc", [](CArchiveProgressDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }},
      {"close", [](CArchiveProgressDlg* d) { d->close(); }},
  };
  for (const auto& c : cases) {
    // A fresh port is made for each case, and the interruption is cleared because that state
    // outlasts a single port.
    RecordingQtPort port;
    ClearInterruption();
    port.OpenArchiveProgress("Tavrel - Reading from  Slot 4");
    CArchiveProgressDlg* dlg = port.ArchiveProgressDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(InterruptionRequested());
    c.act(dlg);
    // Each way must ask for a stop with signal 0, leave the window open and disable Cancel.
    EXPECT_TRUE(InterruptionRequested()) << c.how;
    EXPECT_EQ(InterruptionSignal(), 0) << c.how;
    EXPECT_TRUE(dlg->isVisible()) << c.how;
    EXPECT_FALSE(dlg->findChild<QPushButton*>("2")->isEnabled()) << c.how;
    port.CloseArchiveProgress();
  }
  // Cleared again so that later tests start with no stop pending.
  ClearInterruption();
}

TEST(LoadProgressDialog, BarFollowsPercentInTheGivenColour) {
  RecordingQtPort port;
  port.OpenLoadProgress({"Tavrel - Loading  Slot 4", {0, 0, 192}, "Sending firmware to instrument"});
  CLoadProgressDlg* dlg = port.LoadProgressDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->windowTitle(), "Tavrel - Loading  Slot 4");
  EXPECT_EQ(dlg->parentWidget(), nullptr);
  EXPECT_FALSE(dlg->windowFlags() & Qt::WindowStaysOnTopHint) << "above other programs too";
  EXPECT_EQ(dlg->BarColour(), QColor(0, 0, 192));
  EXPECT_EQ(ChildText(dlg, "1014"), "Sending firmware to instrument");
  EXPECT_EQ(ChildText(dlg, "1016"), "Do not switch off the mainframe");
  EXPECT_TRUE(dlg->BarRect().isEmpty());

  // The bar is drawn inside the frame widget shrunk by 2 px on every side, always starting from
  // its left edge.
  const QRect inner = dlg->findChild<QWidget*>("1015")->geometry().adjusted(2, 2, -2, -2);
  struct Step {
    const char* text;
    double fraction;
    int width;  // of the bar
  };
  const Step steps[] = {
      {"0%", 0.0, 0},
      {"33%", 0.33067, inner.width() - static_cast<int>(inner.width() * (1.0 - 0.33067))},
      {"100%", 1.0, inner.width()},
  };
  for (const auto& s : steps) {
    port.SetLoadProgress(s.text, s.fraction);
    EXPECT_EQ(ChildText(dlg, "1013"), s.text);
    EXPECT_EQ(dlg->BarRect().width(), s.width) << s.text;
    EXPECT_EQ(dlg->BarRect().left(), inner.left());
  }
  const QImage picture = dlg->grab().toImage();
  // At 100% the bar fills the inner area, so its centre pixel shows the bar's colour.
  EXPECT_EQ(picture.pixelColor(inner.center()), QColor(0, 0, 192));

  // A fraction of 1.2 is outside the range and is ignored, so the text keeps "100%".
  port.SetLoadProgress("120%", 1.2);  // outside 0..100: nothing changes
  EXPECT_EQ(ChildText(dlg, "1013"), "100%");
  port.CloseLoadProgress();
  EXPECT_EQ(port.LoadProgressDialog(), nullptr);
}

TEST(LoadProgressDialog, CannotBeClosedAndStopsSayingItSendsOnceTheBurnFailed) {
  RecordingQtPort port;
  port.OpenLoadProgress({"Tavrel - Loading  Slot 4", {0, 0, 192}, "Sending firmware to instrument"});
  CLoadProgressDlg* dlg = port.LoadProgressDialog();
  ASSERT_NE(dlg, nullptr);
  // Neither Esc nor close hides the window.
  QTest::keyClick(dlg, Qt::Key_Escape);
  dlg->close();
  EXPECT_TRUE(dlg->isVisible());
  port.SetLoadProgress("34%", 0.34);
  // The error of the failed burn comes while the window is up.
  test::WhenModal<QDialog>([](QDialog* error) { error->accept(); });
  ErrorDialogContent failed;
  failed.title = "Tavrel - Error";
  failed.code = 168;
  failed.message = "Burn failed";
  port.ShowErrorDialog(failed);
  // After the burn error, the line saying what is being sent is emptied, while the percentage
  // keeps its last value.
  EXPECT_EQ(ChildText(dlg, "1014"), "");
  EXPECT_EQ(ChildText(dlg, "1013"), "34%");
  port.CloseLoadProgress();
}

// Each progress window belongs to the main window (its transient), also
// while a wait has disabled the main window, and none is kept above every
// other program.
TEST(ProgressWindows, AreTheMainWindowsTransientsAndNotOnTopOfEverything) {
  RecordingQtPort port;
  InstrumentListSource none;
  CMainFrame frame(none);
  frame.show();
  const struct {
    const char* name;
    std::function<QWidget*()> open;
    bool mainWindowEnabled;
  } cases[] = {
      {"scanning", [&] { port.OpenScanningDialog(); return static_cast<QWidget*>(port.ScanningDialog()); }, true},
      {"archive", [&] { port.OpenArchiveProgress("Tavrel - Reading from  Slot 4"); return static_cast<QWidget*>(port.ArchiveProgressDialog()); }, true},
      {"archive, main window disabled", [&] { port.OpenArchiveProgress("Tavrel - Reading from  Slot 4"); return static_cast<QWidget*>(port.ArchiveProgressDialog()); }, false},
      {"load", [&] { port.OpenLoadProgress({"Tavrel - Loading  Slot 4", {0, 0, 192}, "Sending"}); return static_cast<QWidget*>(port.LoadProgressDialog()); }, false},
  };
  for (const auto& c : cases) {
    // The frame's state is set before opening, so the window must be enabled even while the frame
    // is disabled.
    frame.setEnabled(c.mainWindowEnabled);
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr) << c.name;
    ASSERT_NE(window->windowHandle(), nullptr) << c.name;
    EXPECT_EQ(window->windowHandle()->transientParent(), frame.windowHandle()) << c.name;
    EXPECT_TRUE(window->isEnabled()) << c.name;
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint) << c.name;
    // All three close calls are made, so the next case starts with none open. The calls for
    // windows that are not open are expected to do nothing.
    port.CloseScanningDialog();
    port.CloseArchiveProgress();
    port.CloseLoadProgress();
  }
}

}  // namespace
// The window's background colour is kept as the design writes colours.
TEST(ColourRef, IsBlueGreenRed) {
  // The low byte is read as red, the middle byte as green and the high byte as blue, so 0xFF0000
  // gives pure blue.
  EXPECT_EQ(ColorFromRef(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(ColorFromRef(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromRef(0x00FF00), QColor(0, 255, 0));
}

}  // namespace tavrel
