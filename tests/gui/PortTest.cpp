// The Qt port's plain calls: message boxes, cursor and main window state.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"
#include "ui/CTavrelView.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::WhenModal;

// Each case gives the content handed to the port, the button to press, the expected Qt icon,
// whether the box is parented to the frame, and the answer expected back.
TEST(MessageBox, CaptionTextIconButtonsOwnerAndResult) {
  struct Case {
    MessageBoxContent content;
    QMessageBox::StandardButton press;
    QMessageBox::Icon icon;
    bool owned;
    Answer result;
  };
  // Exclamation maps to Warning, Stop to Critical and None to NoIcon. Only the last case expects
  // its box to be owned by the frame.
  const Case cases[] = {
      {{"There is already an instance of 'Tavrel' running!", "Tavrel - Error",
        MessageButtons::Ok, MessageIcon::Exclamation, false, false},
       QMessageBox::Ok, QMessageBox::Warning, false, Answer::Ok},
      {{"Unable to open resource manager session", "Fatal Error", MessageButtons::Ok,
        MessageIcon::Stop, false, false},
       QMessageBox::Ok, QMessageBox::Critical, false, Answer::Ok},
      {{"/opt/xqv900/firmware not found or unreadable!  Continue?", "Tavrel - Error",
        MessageButtons::YesNo, MessageIcon::Exclamation, false, false},
       QMessageBox::Yes, QMessageBox::Warning, false, Answer::Yes},
      {{"Proceeding past this point will require the system power to recycled!\n  Continue?",
        "Tavrel", MessageButtons::YesNo, MessageIcon::Exclamation, false, false},
       QMessageBox::No, QMessageBox::Warning, false, Answer::No},
      {{"Load of firmware complete.", "Tavrel", MessageButtons::Ok, MessageIcon::None, true,
        false},
       QMessageBox::Ok, QMessageBox::NoIcon, true, Answer::Ok},
  };
  RecordingQtPort port;
  InstrumentListSource none;
  CMainFrame frame(none);
  frame.show();
  for (const auto& c : cases) {
    bool seen = false;
    // The hook is set before each ShowMessageBox call. Clicking the button inside it closes the
    // box and fixes the answer.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      seen = true;
      EXPECT_EQ(box->windowTitle().toStdString(), c.content.caption);
      EXPECT_EQ(box->text().toStdString(), c.content.text);
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(box->parentWidget() == &frame, c.owned);
      const bool yesNo = c.content.buttons == MessageButtons::YesNo;
      EXPECT_EQ(box->standardButtons(),
                yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
      QTest::mouseClick(box->button(c.press), Qt::LeftButton);
    });
    EXPECT_EQ(port.ShowMessageBox(c.content), c.result) << c.content.text;
    // This shows that the hook ran; without it, the checks inside the hook could be skipped
    // unnoticed.
    EXPECT_TRUE(seen) << c.content.text;
  }
}

TEST(WaitCursor, NestsAndNeverUnderflows) {
  {
    RecordingQtPort port;
    port.BeginWaitCursor();
    port.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    port.EndWaitCursor();
    // After two begins and one end, the cursor stays until the depth reaches zero.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    port.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    port.EndWaitCursor();  // one end too many: no effect
    EXPECT_EQ(port.WaitCursorDepth(), 0);
    // The cursor is left on, and the check after the scope shows that the port's destruction
    // removes it.
    port.BeginWaitCursor();  // left on: the port takes it off when it goes
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MainWindowState, EnableDisableAndRepaint) {
  RecordingQtPort port;
  // With no main window the port reports enabled, and the calls that follow do nothing.
  EXPECT_TRUE(port.IsMainWindowEnabled());  // no window yet
  port.EnableMainWindow(false);             // nothing to disable: no harm
  port.UpdateMainWindow();

  InstrumentListSource none;
  CMainFrame frame(none);
  frame.show();
  QApplication::setActiveWindow(&frame);
  // Focus is placed on the supported list so that re-enabling can be shown to restore it.
  g_pSupportedList->setFocus();
  port.EnableMainWindow(false);
  EXPECT_FALSE(frame.isEnabled());
  EXPECT_FALSE(port.IsMainWindowEnabled());
  port.UpdateMainWindow();
  port.EnableMainWindow(true);
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_TRUE(port.IsMainWindowEnabled());
  EXPECT_EQ(QApplication::focusWidget(), g_pSupportedList);  // back where it was
}

}  // namespace
}  // namespace tavrel
