// Under a real X server with a window manager: help opened with F1 from a
// dialog in a corner of the screen opens wholly on the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GuiTestSupport.h"
#include "X11Application.h"
#include "ui/CYesNoDlg.h"
#include "ui/HelpViewer.h"
#include "ui/QtPort.h"

namespace tavrel {
namespace {

using test::CommandOutput;
using test::WhenModal;
using test::X11Session;

int NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// Until the window manager has taken the window (seconds at most).
bool Managed(const QWidget* window) {
  for (int i = 0; i < 300; ++i) {
    const auto order = X11Session::StackingOrder();
    if (std::find(order.begin(), order.end(), static_cast<unsigned long>(window->winId())) !=
        order.end()) {
      test::Settle(300);
      return true;
    }
    test::Settle(30);
  }
  return false;
}

// The window with its frame, as the X server has it.
QRect OuterRect(const QWidget* window) {
  const std::string id = std::to_string(window->winId());
  const std::string info = CommandOutput("xwininfo -id " + id + " 2>/dev/null");
  const std::string extents = CommandOutput("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
  int left = 0, right = 0, top = 0, bottom = 0;
  const std::size_t equals = extents.find('=');
  if (equals != std::string::npos)
    std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
  return {NumberAfter(info, "Absolute upper-left X:") - left,
          NumberAfter(info, "Absolute upper-left Y:") - top,
          NumberAfter(info, "Width:") + left + right, NumberAfter(info, "Height:") + top + bottom};
}

TEST(HelpPlacement, HelpFromADialogInACornerStaysOnTheScreen) {
  TAVREL_REQUIRE_X11();
  QtPort port;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QRect seen;
  WhenModal<CYesNoDlg>(
      [&](CYesNoDlg* dlg) {
        dlg->move(area.right() - dlg->width() - 10, area.bottom() - dlg->height() - 10);
        if (Managed(dlg)) {
          QTest::keyClick(dlg, Qt::Key_F1);
          HelpViewer* help = port.Help();
          if (Managed(help)) {
            // The window manager may still be placing it on a busy machine:
            // a help that stays off the screen fails all the same.
            seen = OuterRect(help);
            for (int i = 0; i < 25 && !area.contains(seen); ++i) {
              test::Settle(200);
              seen = OuterRect(help);
            }
            test::SaveScreen("help-from-dialog-in-corner");
          }
          help->close();
        }
        dlg->reject();
      },
      30000);
  port.AskYesNoDialog("Do you really want to load the selected software into the instrument.");
  ASSERT_FALSE(seen.isNull()) << "the window manager did not take the dialog and the help";
  EXPECT_TRUE(area.contains(seen)) << "help at " << seen.x() << "," << seen.y() << " "
                                   << seen.width() << "x" << seen.height() << " on a screen of "
                                   << area.width() << "x" << area.height();
}

}  // namespace
}  // namespace tavrel
