// The main window: lists, headings, tab stops, layout, picture, background,
// focus rule and status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "SampleDevices.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"
#include "ui/CTavrelView.h"
#include "ui/ModuleDetailsPane.h"
#include "ui/ViewLayout.h"
#include "ui/DialogUnits.h"
#include "ui/ProductBitmap.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::SampleSource;

// Row texts in display order, so the expectations can compare whole lists and see sorting.
QStringList Lines(const CDeviceListBox* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

// The device index behind each row in display order; after a sort this shows which devices moved
// where.
std::vector<int> Indexes(const CDeviceListBox* list) {
  std::vector<int> indexes;
  for (int row = 0; row < list->count(); ++row) indexes.push_back(list->DeviceIndex(row));
  return indexes;
}

// Members are declared port, sample, frame, view, so frame is destroyed before sample and port.
// Calling Open again replaces frame and destroys the window it held.
class MainWindow : public ::testing::Test {
 protected:
  // multiFrame is set before Source() is taken, so the new frame is built with it; Settle lets the
  // shown window finish its layout before View() is read.
  void Open(bool multiFrame) {
    sample.multiFrame = multiFrame;
    frame = std::make_unique<CMainFrame>(sample.Source());
    frame->SetMenuForLevel(0);
    frame->show();
    test::Settle();
    view = frame->View();
  }

  RecordingQtPort port;
  SampleSource sample;
  std::unique_ptr<CMainFrame> frame;
  CTavrelView* view = nullptr;
};

TEST_F(MainWindow, ListsHoldTheLinesOfTheirModulesWithDeviceIndexes) {
  Open(true);
  EXPECT_EQ(frame->windowTitle(), "Tavrel");
  EXPECT_EQ(view->SupportedTitle()->text(), "Modules Supported for firmware loading");
  EXPECT_EQ(view->UnsupportedTitle()->text(), "Modules not supported for firmware loading");
  EXPECT_EQ(Lines(view->SupportedList()),
            (QStringList{"Vandelorn\tXQVM910DSO\tMF/Slot-3\tB001003\t2.4\t2.6",
                         "Vandelorn\tXQVM920ADC\tMF/Slot-4\tB001004\t2.4\t2.6",
                         "Vandelorn\tXQVM910DSO\tExp-1/Slot-2\tB001002\t2.4\t2.6"}));
  EXPECT_EQ(Indexes(view->SupportedList()), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Lines(view->UnsupportedList()),
            (QStringList{"Vandelorn\tXQVM930DIO\tMF/Slot-7\tB001007\t2.4\t*.*",
                         "******\t************\tExp-1/Slot-5\t********\t*.*\t*.*\t"}));
  EXPECT_EQ(Indexes(view->UnsupportedList()), (std::vector<int>{3, 5}));
  // The globals g_pSupportedList and g_pUnsupportedList point at this view's two lists.
  EXPECT_EQ(g_pSupportedList, view->SupportedList());
  EXPECT_EQ(g_pUnsupportedList, view->UnsupportedList());

  // Removing the last sample device and refilling drops the lower list from two lines to one, so
  // the removed device was one of the unsupported ones.
  view->EmptyLists();
  sample.devices.pop_back();
  view->FillLists();
  EXPECT_EQ(view->UnsupportedList()->count(), 1);
}

TEST_F(MainWindow, HeadingPositionsAndTabStopsFollowMultiFrame) {
  // Each pass calls Open, which replaces the previous frame.
  for (bool multiFrame : {true, false}) {
    Open(multiFrame);
    EXPECT_EQ(view->HeadingText(),
              multiFrame ? "Manufacturer\tProduct\tFrame/Slot\tSerial #\tFW Rev\tNew Rev"
                         : "Manufacturer\tProduct\tSlot\tSerial #\tFW Rev\tNew Rev");
    EXPECT_TRUE(view->SupportedList()->item(0)->text().contains(multiFrame ? "\tMF/Slot-3\t"
                                                                           : "\t3\t"));
    const QFont listFont = view->SupportedList()->font();
    const QFontMetrics fm(listFont);
    const int u = DialogUnits(listFont).BaseX();
    // Width of the wider string, times quarters, over the base unit. For example, 80 px with u = 8
    // and 4 quarters gives 40 units; every stop then adds 8 more units on top of the previous
    // stop.
    const auto units = [&](const char* a, const char* b, int quarters) {
      return std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b)) * quarters / u;
    };
    const TabStopArray& stops = view->TabStopUnits();
    EXPECT_EQ(stops[0], units("VANDELORN", "Manufacture", 4) + 8);
    EXPECT_EQ(stops[1], stops[0] + units("XQVM9XXMMDSO", "Product", 4) + 8);
    // The position column depends on the mode: three quarters of the wider of "MMMMMM/MMMMMMM" and
    // "Frame/Slot", or four quarters of the wider of "MM" and "Slot".
    EXPECT_EQ(stops[2], stops[1] + (multiFrame ? units("MMMMMM/MMMMMMM", "Frame/Slot", 3)
                                               : units("MM", "Slot", 4)) +
                            8);
    EXPECT_EQ(stops[3], stops[2] + units("MMMMMMM", "Serial #", 4) + 8);
    EXPECT_EQ(stops[4], stops[3] + units("WW.WW", "FW Rev", 4) + 8);
    // Both lists get the same pixel stops, converted from the same units with the same u.
    EXPECT_EQ(view->SupportedList()->TabStops(), TabStopPixels(stops, u));
    EXPECT_EQ(view->UnsupportedList()->TabStops(), TabStopPixels(stops, u));
    // No lower than the window's least height, and tall enough for the
    // details pane.
    EXPECT_GE(frame->height(), std::max(CMainFrame::InitialSize(multiFrame).height(),
                                        frame->minimumSizeHint().height()));
    // Every column shows, the state column too, with the details pane beside.
    EXPECT_GE(frame->width(), CMainFrame::InitialSize(multiFrame).width());
    EXPECT_GE(view->width(), view->WidthForAllColumns());
    EXPECT_TRUE(frame->Details()->isVisibleTo(frame.get()));
  }
  EXPECT_GT(CMainFrame::InitialSize(true).width(), CMainFrame::InitialSize(false).width());
}

TEST_F(MainWindow, LayoutOnCreateAndResize) {
  Open(true);
  const int H = view->TextHeight();
  const int M = view->CharWidth();
  // The invalid QSize skips resizing, so the layout is checked just after Open and then at each of
  // the two sizes.
  for (QSize size : {QSize(), QSize(900, 700), QSize(500, 320)}) {
    if (size.isValid()) {
      frame->resize(size);
      test::Settle();
    }
    // The expected layout comes from the view's current rectangle, so this checks that the view
    // applies ComputeViewLayout at every size.
    const ViewLayout expected = ComputeViewLayout(view->rect(), H, M);
    EXPECT_EQ(view->SupportedTitle()->geometry(), expected.firstTitle);
    EXPECT_EQ(view->UnsupportedTitle()->geometry(), expected.secondTitle);
    EXPECT_EQ(view->SupportedList()->geometry(), expected.upperList);
    EXPECT_EQ(view->UnsupportedList()->geometry(), expected.lowerList);
  }
}

// Made as small as it goes, the window keeps both titles and a few rows of
// each list.
TEST_F(MainWindow, MinimumSizeKeepsAFewRowsOfEachList) {
  Open(true);
  // Asking for 1 x 1 leaves the window at its least size, which is what the checks below measure.
  frame->resize(1, 1);
  test::Settle();
  EXPECT_GE(view->width(), view->MinimumViewSize().width());
  for (const CDeviceListBox* list : {view->SupportedList(), view->UnsupportedList()}) {
    // Both measures are checked: the list's own HeightForRows and kLeastRows times the real row
    // height.
    EXPECT_GE(list->height(), list->HeightForRows(CTavrelView::kLeastRows));
    EXPECT_GE(list->height(), CTavrelView::kLeastRows * list->sizeHintForRow(0));
  }
  EXPECT_GE(view->SupportedTitle()->width(), view->SupportedTitle()->sizeHint().width());
  EXPECT_GE(view->UnsupportedTitle()->width(), view->UnsupportedTitle()->sizeHint().width());
  test::SaveScreenshot(frame.get(), "main-window-smallest");
}

// A list scrolled sideways takes its heading along.
TEST_F(MainWindow, HeadingsScrollWithTheirLists) {
  Open(true);
  // At the least view width the lists overflow sideways; the ASSERT below stops if they do not.
  frame->resize(view->MinimumViewSize().width(), frame->height());
  test::Settle();
  const ViewLayout layout = view->CurrentLayout();
  const std::pair<QRect, CDeviceListBox*> cases[] = {
      {layout.firstHeading, view->SupportedList()}, {layout.secondHeading, view->UnsupportedList()}};
  constexpr int kShift = 40;
  for (const auto& [heading, list] : cases) {
    ASSERT_GT(list->horizontalScrollBar()->maximum(), kShift) << "the list does not scroll";
    // The strip is inset by kShift on each side, so after the content moves kShift left the
    // translated strip still lies inside the heading.
    const QRect strip(heading.left() + list->TextLeft() + kShift, heading.top(),
                      list->viewport()->width() - list->TextLeft() - 2 * kShift, heading.height());
    const QImage before = view->grab(strip).toImage();
    list->horizontalScrollBar()->setValue(kShift);
    test::Settle();
    // Scrolling by kShift moves the heading kShift to the left, so the old pixels reappear at the
    // strip moved left by the same amount.
    const QImage after = view->grab(strip.translated(-kShift, 0)).toImage();
    EXPECT_EQ(after, before) << "the heading did not move with the list";
    EXPECT_NE(view->grab(strip).toImage(), before) << "the heading stayed where it was";
    test::SaveScreenshot(frame.get(), "main-window-scrolled");
    // Scroll back to 0 before the next list is tried.
    list->horizontalScrollBar()->setValue(0);
  }
}

// The headings act as a header: an edge dragged widens its column in both
// lists; a click sorts that list, again the other way, keeping the
// highlights, and a new fill keeps the order.
TEST_F(MainWindow, HeadingsResizeAndSortTheirLists) {
  Open(true);
  CDeviceListBox* upper = view->SupportedList();
  const QRect line = view->CurrentLayout().firstHeading;
  const QList<qreal> before = upper->TabStops();
  const int stateBefore = upper->StateColumnLeft();
  // The edge of column 1 lies at tab stop 1, measured from the heading's left plus the list's text
  // margin.
  const QPoint edge(line.left() + upper->TextLeft() + static_cast<int>(before[1]), line.center().y());
  ASSERT_EQ(view->HeadingEdgeAt(edge), 1);
  QTest::mousePress(view, Qt::LeftButton, {}, edge);
  const QPoint to = edge + QPoint(30, 0);
  // The move is built by hand so that it carries the held left button between press and release.
  QMouseEvent drag(QEvent::MouseMove, QPointF(to), QPointF(view->mapToGlobal(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &drag);
  QTest::mouseRelease(view, Qt::LeftButton, {}, to);
  QList<qreal> expected = before;
  // Widening column 1 by 30 pushes every stop from index 1 on by 30; stop 0 is unchanged.
  for (int k = 1; k < expected.size(); ++k) expected[k] += 30;
  EXPECT_EQ(upper->TabStops(), expected);
  EXPECT_EQ(view->UnsupportedList()->TabStops(), expected);
  EXPECT_EQ(upper->StateColumnLeft(), stateBefore + 30);
  // -1 means the list is unsorted: a press that moved is taken as a resize, not a sort.
  EXPECT_EQ(view->SortColumn(upper), -1) << "a drag is no click";

  // Serial numbers B001003, B001004, B001002 (device indexes 1, 2, 4).
  upper->item(0)->setSelected(true);
  const QList<qreal> stops = upper->TabStops();
  // Halfway between stops 2 and 3 lies inside the serial number column, index 3.
  const QPoint serial(line.left() + upper->TextLeft() + static_cast<int>((stops[2] + stops[3]) / 2),
                      line.center().y());
  EXPECT_EQ(view->HeadingColumnAt(serial), 3);
  QTest::mouseClick(view, Qt::LeftButton, {}, serial);
  // Ascending B001002, B001003, B001004 gives devices 4, 1, 2; the second click reverses to 2, 1,
  // 4.
  EXPECT_EQ(Indexes(upper), (std::vector<int>{4, 1, 2}));
  QTest::mouseClick(view, Qt::LeftButton, {}, serial);
  EXPECT_EQ(Indexes(upper), (std::vector<int>{2, 1, 4}));
  // Device 1 was row 0 before sorting and is row 1 after the descending sort; the highlight
  // follows the device.
  EXPECT_EQ(upper->SelectedRows(), std::vector<int>{1});  // still device 1
  // Refilling with fresh lines keeps the upper list's descending order, and the lower list keeps
  // fill order 3, 5.
  view->ShowLines(BuildInstrumentLines(sample.devices, true));
  EXPECT_EQ(Indexes(upper), (std::vector<int>{2, 1, 4}));
  EXPECT_EQ(Indexes(view->UnsupportedList()), (std::vector<int>{3, 5}));  // not sorted
}

TEST(ViewLayoutRules, FromClientRectangle) {
  // Client 600 x 440, H 16, M 12: band 40, half (440 - 40) / 2 = 200.
  const ViewLayout v = ComputeViewLayout(QRect(0, 0, 600, 440), 16, 12);
  // Titles start at M = 12 with width 600 - 2 x 12 = 576; headings and lists start at 24 with
  // width 552. The upper list ends at 40 + 200 = 240 and the lower at 440 - 16 = 424.
  EXPECT_EQ(v.firstTitle, QRect(12, 48, 576, 24));
  EXPECT_EQ(v.secondTitle, QRect(12, 256, 576, 24));
  EXPECT_EQ(v.firstHeading, QRect(24, 72, 552, 16));
  EXPECT_EQ(v.secondHeading, QRect(24, 280, 552, 16));
  EXPECT_EQ(v.upperList, QRect(24, 96, 552, 240 - 96));
  EXPECT_EQ(v.lowerList, QRect(24, 304, 552, 424 - 304));
  // A status bar inside the client area comes off the bottom.
  const ViewLayout s = ComputeViewLayout(QRect(0, 0, 600, 460), 16, 12, 20);
  EXPECT_EQ(s.lowerList, v.lowerList);
  // Far too small: no negative sizes.
  const ViewLayout tiny = ComputeViewLayout(QRect(0, 0, 10, 10), 16, 12);
  EXPECT_GE(tiny.upperList.width(), 0);
  EXPECT_GE(tiny.lowerList.height(), 0);
}

TEST_F(MainWindow, PictureTopLeftOnLightGray) {
  Open(true);
  const QImage shot = view->grab().toImage();
  const QImage picture = ProductBitmap().toImage();
  // The corner points (0,0) and (124,39) are only valid for a picture of exactly 125 x 40.
  ASSERT_EQ(picture.size(), QSize(125, 40));
  for (QPoint p : {QPoint(0, 0), QPoint(124, 39), QPoint(15, 20), QPoint(60, 12)})
    EXPECT_EQ(shot.pixelColor(p), picture.pixelColor(p)) << p.x() << "," << p.y();
  // Right of the picture and near the right edge the view shows the light gray background, 192,
  // 192, 192.
  EXPECT_EQ(shot.pixelColor(view->width() - 3, 10), QColor(192, 192, 192));
  EXPECT_EQ(shot.pixelColor(130, 20), QColor(192, 192, 192));
}

TEST_F(MainWindow, UpperListTogglesEntriesLowerListTakesOne) {
  Open(true);
  CDeviceListBox* upper = view->SupportedList();
  // The click lands at the row's centre, in the viewport's coordinates, where list items receive
  // mouse events.
  auto click = [](CDeviceListBox* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
  };
  click(upper, 0);
  click(upper, 2);
  EXPECT_EQ(upper->SelectedRows(), (std::vector<int>{0, 2}));
  // In the upper list a click on a highlighted row removes it; in the lower list a click moves the
  // single highlight.
  click(upper, 0);
  EXPECT_EQ(upper->SelectedRows(), (std::vector<int>{2}));

  CDeviceListBox* lower = view->UnsupportedList();
  click(lower, 0);
  click(lower, 1);
  EXPECT_EQ(lower->SelectedRows(), (std::vector<int>{1}));
  EXPECT_EQ(upper->SelectedRows(), (std::vector<int>{2}));  // untouched
}

// Focus starts in the upper list, the one the commands act on.
TEST_F(MainWindow, TabMovesLowerToUpperAndAnywhereElseToLower) {
  Open(true);
  // The frame must be the active window for the focus widget and the key clicks to be seen.
  QApplication::setActiveWindow(frame.get());
  CDeviceListBox* upper = view->SupportedList();
  CDeviceListBox* lower = view->UnsupportedList();
  EXPECT_EQ(QApplication::focusWidget(), upper);  // the view starts there
  EXPECT_EQ(view->FocusList(), upper);
  QTest::keyClick(upper, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), lower);
  QTest::keyClick(lower, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), upper);
  EXPECT_EQ(view->FocusList(), upper);
  QTest::keyClick(upper, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), lower);
  QTest::keyClick(lower, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), upper);
  // A list focused another way is remembered too, and the view hands the
  // focus back to it.
  lower->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(view->FocusList(), lower);
  // Focus leaves both lists, then RestoreFocus gives it back to the list last remembered, the
  // lower one.
  frame->setFocus();
  view->RestoreFocus();
  EXPECT_EQ(QApplication::focusWidget(), lower);
}

TEST_F(MainWindow, CtrlQQuits) {
  Open(true);
  QApplication::setActiveWindow(frame.get());
  EXPECT_EQ(frame->CommandAction(0xE141)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  QTest::keyClick(view->SupportedList(), Qt::Key_Q, Qt::ControlModifier);
  // The shortcut closes the frame, which leaves it no longer visible.
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainWindow, StatusBarShowsPromptsAndIdleTextAndCanBeHidden) {
  Open(true);
  QStatusBar* bar = frame->StatusBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  // The QLabel children of the bar are its panes; the first is the message pane.
  const QList<QLabel*> panes = bar->findChildren<QLabel*>();
  ASSERT_FALSE(panes.isEmpty());
  EXPECT_EQ(panes.first()->text(), "Ready");
  // The message pane and the access level's: the lock keys' states cannot
  // be read, and blank panes for them would look like keys that are off.
  EXPECT_EQ(panes.size(), 2);
  EXPECT_EQ(panes.last(), frame->AccessPane());
  for (const char* name : {"CAP", "NUM", "SCRL"}) EXPECT_EQ(bar->findChild<QLabel*>(name), nullptr);

  // showStatusText puts the action's status tip into the message pane.
  frame->CommandAction(32779)->showStatusText(frame.get());
  EXPECT_EQ(bar->currentMessage(), "Load new firmware in the instrument");
  frame->CommandAction(32793)->showStatusText(frame.get());
  EXPECT_EQ(bar->currentMessage(), "List the help topics");

  QAction* toggle = frame->CommandAction(0xE801);
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isChecked());
  const int viewHeight = view->height();
  // Hiding the bar gives its height to the view, and the lower list is laid out again from the
  // view's new rectangle.
  toggle->trigger();
  test::Settle();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_GT(view->height(), viewHeight);  // the lists take the room
  EXPECT_EQ(view->UnsupportedList()->geometry(),
            ComputeViewLayout(view->rect(), view->TextHeight(), view->CharWidth()).lowerList);
  toggle->trigger();
  EXPECT_TRUE(bar->isVisible());
}

}  // namespace
}  // namespace tavrel
