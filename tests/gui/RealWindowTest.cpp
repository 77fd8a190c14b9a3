// The main window on the demo mainframe under a real X server with a window
// manager, as a user first sees it: every module visible, and the picture
// for the README taken with its title bar.
#include <gtest/gtest.h>

#include "GuiSimWorld.h"
#include "X11Application.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;

TEST(RealWindow, TheDemoOpensWithEveryModuleVisible) {
  TAVREL_REQUIRE_X11();
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  ASSERT_TRUE(world.Start(""));
  CMainFrame* frame = world.Frame();
  // Mapped and decorated by the window manager.
  ASSERT_TRUE(test::FramedByWindowManager(frame));
  for (const CDeviceListBox* list : {world.Upper(), world.Lower()}) {
    ASSERT_GT(list->count(), 0);
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_LT(last.bottom(), list->viewport()->height()) << list->objectName().toStdString();
  }
  world.Upper()->item(0)->setSelected(true);
  test::Settle(100);
  EXPECT_FALSE(test::SaveScreen("main-window", frame).empty());
}

}  // namespace
}  // namespace tavrel
