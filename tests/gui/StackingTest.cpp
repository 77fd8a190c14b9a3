// Under a real X server with a window manager: every error of a transfer
// opens above the progress window, which belongs to the main window and is
// not kept above other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "GuiSimWorld.h"
#include "X11Application.h"
#include "ui/CErrorDlg.h"
#include "ui/CLoadProgressDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CVisaErrorDlg.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;
using test::WhenModal;
using test::X11Session;

// Position in the stacking order, bottom first; -1 when not managed.
int StackPosition(const QWidget* window) {
  const std::vector<unsigned long> order = X11Session::StackingOrder();
  const auto it = std::find(order.begin(), order.end(), static_cast<unsigned long>(window->winId()));
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

TEST(Stacking, TheErrorOfAFailingBurnOpensAboveTheLoadWindow) {
  TAVREL_REQUIRE_X11();
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  // The module takes the erase, then the write of the body's first block
  // fails (after the scan's writes, "ERASE", "EVMSG?" and "BURN ").
  ASSERT_EQ(world.Tool({"fault", world.SimDir(), "MF/Slot-1", "fail-write", "8"}), 0);
  ASSERT_TRUE(world.Start(""));

  struct Seen {
    QString code, loadActivity;
    int errorAt = -1, loadAt = -1, top = -1;
    std::string screenshot;
  };
  auto seen = std::make_shared<Seen>();
  WhenModal<CVisaErrorDlg>([](CVisaErrorDlg* dlg) { dlg->accept(); },
                           GuiSimWorld::kCommandLimitMs);
  WhenModal<CErrorDlg>(
      [seen, &world](CErrorDlg* dlg) {
        seen->code = dlg->ControlText(1003);
        // Until the window manager has mapped and stacked it (a few seconds
        // at most).
        for (int i = 0; i < 100 && StackPosition(dlg) < 0; ++i) test::Settle(30);
        test::Settle(200);
        if (CLoadProgressDlg* load = world.port.LoadProgressDialog()) {
          seen->loadActivity = load->ControlText(1014);
          seen->loadAt = StackPosition(load);
        }
        seen->errorAt = StackPosition(dlg);
        seen->top = static_cast<int>(X11Session::StackingOrder().size()) - 1;
        seen->screenshot = test::SaveScreen("error-168-over-load-window");
        dlg->accept();
      },
      GuiSimWorld::kCommandLimitMs);
  const GuiSimWorld::LoadSeen load = world.Load("MF/Slot-1", "XQV4051.LOD");

  EXPECT_EQ(seen->code, "168");
  EXPECT_EQ(seen->loadActivity, "") << "the load window still says it is sending";
  ASSERT_GE(seen->loadAt, 0) << "the load window was not up with the error";
  EXPECT_GT(seen->errorAt, seen->loadAt) << "the error opened below the load window";
  EXPECT_EQ(seen->errorAt, seen->top) << "the error is not the top window";
  EXPECT_FALSE(seen->screenshot.empty());
  EXPECT_TRUE(load.completion.startsWith(
      "Load of firmware did not complete.\n\nMF/Slot-1: load failed, restore from "))
      << load.completion.toStdString();
  EXPECT_TRUE(load.completion.endsWith(".LOD (error 168)")) << load.completion.toStdString();
}

// The window manager is told that the load window belongs to the main
// window and is not to be kept above every other program.
TEST(Stacking, TheLoadWindowIsTheMainWindowsTransientNotAboveEverything) {
  TAVREL_REQUIRE_X11();
  test::RecordingQtPort port;
  InstrumentListSource none;
  CMainFrame frame(none);
  frame.show();
  ASSERT_TRUE(test::FramedByWindowManager(&frame));
  port.OpenLoadProgress({"Tavrel - Loading  Slot 4", {0, 0, 192}, "Sending firmware to instrument"});
  CLoadProgressDlg* load = port.LoadProgressDialog();
  ASSERT_NE(load, nullptr);
  // Until the window manager has mapped and stacked it (seconds at most).
  for (int i = 0; i < 1000 && StackPosition(load) < 0; ++i) test::Settle(30);
  ASSERT_GE(StackPosition(load), 0) << "the window manager never took the load window";
  const std::string id = std::to_string(load->winId());
  const std::string transientFor =
      test::CommandOutput("xprop -id " + id + " WM_TRANSIENT_FOR 2>/dev/null");
  const std::string state = test::CommandOutput("xprop -id " + id + " _NET_WM_STATE 2>/dev/null");
  char frameId[32];
  std::snprintf(frameId, sizeof frameId, "0x%lx", static_cast<unsigned long>(frame.winId()));
  EXPECT_NE(transientFor.find(frameId), std::string::npos) << transientFor;
  EXPECT_EQ(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
  EXPECT_GT(StackPosition(load), StackPosition(&frame));
  test::SaveScreen("load-window-over-main-window");
  port.CloseLoadProgress();
}

}  // namespace
}  // namespace tavrel
