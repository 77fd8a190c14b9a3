// The window on the demo mainframe, as scripts/demo shows it: the demo's
// modules in their lists, every one of them visible, a Load of new
// firmware, and the module running it after a power cycle.
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <vector>

#include "GuiSimWorld.h"
#include "menus/MenuTable.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"
#include "ui/CTavrelView.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;

TEST(DemoWindow, ListsTheDemoLoadsNewFirmwareAndShowsItRunningAfterAPowerCycle) {
  // Skipped when the simulator tool cannot create the demo mainframe.
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  ASSERT_TRUE(world.Start(""));
  EXPECT_EQ(world.Frame()->View()->HeadingText(),
            "Manufacturer\tProduct\tFrame/Slot\tSerial #\tFW Rev\tNew Rev");
  // The columns are separated by tabs. A module without an image shows "*.*" as its new revision.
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
  // One module is highlighted and its details are shown only for the screenshot. The highlight is
  // then taken away so the Load starts without it.
  world.Frame()->View()->SupportedList()->item(0)->setSelected(true);
  world.Frame()->ShowDetails(world.Upper()->DeviceIndex(0));
  test::SaveScreenshot(world.Frame(), "main-window-demo");
  world.Frame()->View()->SupportedList()->item(0)->setSelected(false);

  const GuiSimWorld::LoadSeen seen = world.Load("MF/Slot-1", "XQV4051.LOD");
  EXPECT_EQ(seen.completion, "Load of firmware complete.");
  // After the Load the module still lists its new revision in the upper list, now 2.4.
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()).at(0),
            "Vandelorn\tXQV4051\tMF/Slot-1\tB001234\t2.4\t2.4");

  // Power off and on: the module starts the firmware it was given.
  world.Stop();
  ASSERT_EQ(world.Tool({"power-cycle", world.SimDir()}), 0);
  ASSERT_TRUE(world.Start(""));
  // After the power cycle the module runs 2.4, equal to its image. It moves to the lower list,
  // like Exp-1/Slot-1 with 2.4 and 2.4.
  EXPECT_FALSE(GuiSimWorld::Lines(world.Upper()).join('\n').contains("MF/Slot-1"));
  EXPECT_TRUE(GuiSimWorld::Lines(world.Lower())
                  .contains("Vandelorn\tXQV4051\tMF/Slot-1\tB001234\t2.4\t2.4"));
}

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

// Whether every line of the list lies wholly inside its viewport's height.
bool ShowsEveryLine(const CDeviceListBox* list) {
  for (int row = 0; row < list->count(); ++row) {
    // The item rectangle is in viewport coordinates, so a line cut off at the top or bottom has
    // its top below 0 or its bottom at or past the height.
    const QRect line = list->visualItemRect(list->item(row));
    if (line.top() < 0 || line.bottom() >= list->viewport()->height()) return false;
  }
  // An empty list counts as not showing its lines.
  return list->count() > 0;
}

TEST(DemoWindow, ShowsEveryModuleAtItsSizeAndGrowsItsListsWithTheWindow) {
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  ASSERT_TRUE(world.Start(""));
  CMainFrame* frame = world.Frame();
  const QSize initial = frame->size();
  const struct {
    const char* size;
    QSize frameSize;
    bool everyLine;       // both lists show all their lines
    bool horizontalBar;   // the columns do not fit: a horizontal scroll bar
  } cases[] = {
      {"default", initial, true, false},
      {"larger", initial + QSize(200, 200), true, false},
      {"narrow", QSize(initial.width() / 2, initial.height() + 100), true, true},
  };
  // Measured at the default size before any resize, as the base that taller windows must exceed.
  const int defaultListHeight = world.Lower()->height();
  for (const auto& c : cases) {
    frame->resize(c.frameSize);
    // Lets the resize and layout run before the lists are measured.
    test::Settle();
    for (const CDeviceListBox* list : {world.Upper(), world.Lower()}) {
      EXPECT_EQ(ShowsEveryLine(list), c.everyLine) << c.size << " " << list->objectName().toStdString();
      EXPECT_EQ(list->horizontalScrollBar()->isVisible(), c.horizontalBar) << c.size;
    }
    // Both the larger and the narrow case are taller than the default, so both check that the
    // lower list grew.
    if (c.frameSize.height() > initial.height()) {
      EXPECT_GT(world.Lower()->height(), defaultListHeight) << c.size << ": the list did not grow";
    }
  }
}

TEST(DemoWindow, TitlesAndHeadingsStayReadableWhileTheWindowIsDisabled) {
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  ASSERT_TRUE(world.Start(""));
  CTavrelView* view = world.Frame()->View();
  // The rectangles of both list titles and headings, each cropped from one grab of the view. They
  // are compared pixel for pixel, so any change while the window is disabled fails.
  const ViewLayout layout = view->CurrentLayout();
  auto picture = [&] {
    QImage all = view->grab().toImage();
    return std::vector<QImage>{all.copy(layout.firstTitle), all.copy(layout.firstHeading),
                               all.copy(layout.secondTitle), all.copy(layout.secondHeading)};
  };
  const std::vector<QImage> enabled = picture();
  world.Frame()->setEnabled(false);
  const std::vector<QImage> disabled = picture();
  world.Frame()->setEnabled(true);
  ASSERT_EQ(enabled.size(), disabled.size());
  for (std::size_t k = 0; k < enabled.size(); ++k) EXPECT_TRUE(enabled[k] == disabled[k]) << k;
}

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

TEST(DemoWindow, SelectModulesWithNewerFirmwareHighlightsExactlyWhatUpdateWouldLoad) {
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  ASSERT_TRUE(world.Start(""));
  CDeviceListBox* upper = world.Frame()->View()->SupportedList();
  // MF/Slot-5 has no image: a highlight there must go.
  upper->item(3)->setSelected(true);
  QAction* item = world.Frame()->CommandAction(ID_SELECT_NEWER_FIRMWARE);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->statusTip().toStdString(),
            "Highlight the modules whose image in the firmware folder is newer than their "
            "firmware, as tavrel-cli update would load");
  item->trigger();
  // MF/Slot-1, MF/Slot-2, MF/Slot-4 and Exp-1/Slot-2 run older versions.
  EXPECT_EQ(upper->SelectedRows(), (std::vector<int>{0, 1, 2, 4}));
}

}  // namespace
}  // namespace tavrel
