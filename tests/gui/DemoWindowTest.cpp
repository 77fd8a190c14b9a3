// The window on the demo mainframe, as scripts/demo shows it: the demo's
// modules in their lists, a Load of new firmware, and the module running it
// after a power cycle.
#include <gtest/gtest.h>

#include "GuiSimWorld.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"
#include "ui/CTavrelView.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;

TEST(DemoWindow, ListsTheDemoLoadsNewFirmwareAndShowsItRunningAfterAPowerCycle) {
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  ASSERT_TRUE(world.Start(""));
  EXPECT_EQ(world.Frame()->View()->HeadingText(),
            "Manufacturer\tProduct\tFrame/Slot\tSerial #\tFW Rev\tNew Rev");
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()),
            (QStringList{"Vandelorn\tXQV4051\tMF/Slot-1\tB001234\t2.3\t2.4",
                         "Vandelorn\tXQV4052\tMF/Slot-2\tB001235\t1.1\t1.2",
                         "Vandelorn\tXQVDEBUG\tMF/Slot-4\tB001300\t1.0\t1.1",
                         "Vandelorn\tXQV4054\tMF/Slot-5\tB001400\t1.0\t*.*",
                         "Vandelorn\tXQV4053\tExp-1/Slot-2\tB001700\t3.1\t3.2"}));
  EXPECT_EQ(GuiSimWorld::Lines(world.Lower()),
            (QStringList{"Vandelorn\tXQV4053\tMF/Slot-3\tAB01234\t3.1\t3.2",
                         "******\t************\tMF/Slot-6\t********\t*.*\t*.*\t",
                         "******\t************\tMF/Slot-7\t********\t*.*\t*.*\t",
                         "Vandelorn\tXQV4051\tExp-1/Slot-1\tB001500\t2.4\t2.4",
                         "Vandelorn\tXQV4052\tExp-1/Slot-3\tB001600\t1.2\t1.2"}));
  world.Frame()->View()->SupportedList()->item(0)->setSelected(true);
  test::SaveScreenshot(world.Frame(), "main-window-demo");
  world.Frame()->View()->SupportedList()->item(0)->setSelected(false);

  const GuiSimWorld::LoadSeen seen = world.Load("MF/Slot-1", "XQV4051.LOD");
  EXPECT_EQ(seen.completion, "Load of firmware complete.");
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()).at(0),
            "Vandelorn\tXQV4051\tMF/Slot-1\tB001234\t2.4\t2.4");

  // Power off and on: the module starts the firmware it was given.
  world.Stop();
  ASSERT_EQ(world.Tool({"power-cycle", world.SimDir()}), 0);
  ASSERT_TRUE(world.Start(""));
  EXPECT_FALSE(GuiSimWorld::Lines(world.Upper()).join('\n').contains("MF/Slot-1"));
  EXPECT_TRUE(GuiSimWorld::Lines(world.Lower())
                  .contains("Vandelorn\tXQV4051\tMF/Slot-1\tB001234\t2.4\t2.4"));
}

}  // namespace
}  // namespace tavrel
