// View > History: the records of the history file in a sortable table that
// the filter box narrows.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QBrush>
#include <QComboBox>
#include <QScrollBar>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "GuiTestSupport.h"
#include "SampleDevices.h"
#include "TempDir.h"
#include "history/HistoryRecord.h"
#include "menus/MenuTable.h"
#include "platform/Settings.h"
#include "ui/CMainFrame.h"
#include "ui/HistoryDlg.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::SampleSource;

// Builds one record with fixed user, host, command and serial and serializes it with HistoryLine,
// plus a newline so the file holds one record per line.
std::string Line(const char* time, const char* position, const char* product, const char* result,
                 const char* note = "", std::vector<unsigned> messages = {}) {
  HistoryRecord r;
  r.note = note;
  r.messages = std::move(messages);
  r.time = time;
  r.user = "op";
  r.host = "bench";
  r.command = "load";
  r.position = position;
  r.product = product;
  r.serialNumber = "B001234";
  r.result = result;
  return HistoryLine(r) + "\n";
}

// The history file setting for one test, put back afterwards.
class HistoryFileSetting {
 public:
  // Saves the current history file setting and points it at the test's path; the destructor puts
  // the saved value back so later tests see the original.
  explicit HistoryFileSetting(std::string path) : saved_(CurrentSettings().historyFile) {
    CurrentSettings().historyFile = std::move(path);
  }
  ~HistoryFileSetting() { CurrentSettings().historyFile = saved_; }

 private:
  std::string saved_;
};

// Lets the view's reader finish (the deadline only guards against a hang).
bool WaitForRead(HistoryDlg* view) {
  // Pumps events until the view stops loading; false means it was still loading when the 30-second
  // deadline passed.
  QDeadlineTimer deadline(30000);
  while (view->IsLoading() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !view->IsLoading();
}

QString Cell(const QTableView* table, int row, int column) {
  // Reads the display text of a cell through the model, which reflects the current sort and
  // filter.
  return table->model()->index(row, column).data().toString();
}

TEST(HistoryView, ShowsTheRecordsSortsThemAndTheFilterNarrowsThem) {
  test::TempDir dir;
  const std::string path = dir / "history.jsonl";
  {
    std::ofstream out(path);
    // Three records and one line that is not a record; the view is expected to skip that line and
    // count it in its status.
    out << Line("2026-12-01T08:00:00Z", "MF/Slot-1", "XQV4051", "complete")
        << Line("2026-12-01T09:00:00Z", "MF/Slot-2", "XQV4052", "failed",
                "restore from ARCHIVE/B001234-x.LOD", {177})
        << "not a record\n"
        << Line("2026-12-02T10:00:00Z", "MF/Slot-1", "XQV4051", "complete");
  }
  HistoryFileSetting setting(path);
  RecordingQtPort port;
  SampleSource sample;
  CMainFrame frame(sample.Source());
  frame.SetMenuForLevel(0);

  QAction* item = frame.CommandAction(ID_VIEW_HISTORY);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  HistoryDlg* view = frame.HistoryView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(view->isModal());
  ASSERT_TRUE(WaitForRead(view));

  QTableView* table = view->Table();
  // Three rows, so the junk line was skipped and not shown.
  ASSERT_EQ(table->model()->rowCount(), 3);
  // Newest first, scrolled to the top.
  EXPECT_EQ(Cell(table, 0, 0), "2026-12-02T10:00:00Z");
  EXPECT_EQ(Cell(table, 2, 0), "2026-12-01T08:00:00Z");
  EXPECT_EQ(table->verticalScrollBar()->value(), 0);
  EXPECT_EQ(Cell(table, 1, 3), "XQV4052");
  // The failure stands out, with its note and its message in words.
  EXPECT_EQ(Cell(table, 1, 8), "restore from ARCHIVE/B001234-x.LOD");
  EXPECT_EQ(Cell(table, 1, 9),
            "177: The follow status message was received from the instrument.");
  // The failed row's background brush must carry a valid colour whose grey value is below 230, so
  // the row stays marked even without colour.
  const QColor failedTint = table->model()->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color();
  EXPECT_TRUE(failedTint.isValid());
  EXPECT_LT(qGray(failedTint.rgb()), 230);  // darker than a plain row, in grey too
  // Rows that did not fail have no background data at all.
  EXPECT_FALSE(table->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(view->Status()->text().contains("3 records")) << view->Status()->text().toStdString();
  EXPECT_TRUE(view->Status()->text().contains("1 line(s) skipped: not a record"));

  // A click on a heading sorts by that column.
  QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(table->horizontalHeader()->sectionViewportPosition(7) + 5, 5));
  // Column 7 holds the result; the direction is not checked, only that with two "complete" and one
  // "failed" the failed record ends up at one end.
  const QString firstResult = Cell(table, 0, 7);
  const QString lastResult = Cell(table, 2, 7);
  EXPECT_NE(firstResult, lastResult);
  EXPECT_TRUE((firstResult == "complete" && lastResult == "failed") ||
              (firstResult == "failed" && lastResult == "complete"));

  // The filter ignores case: "xqv4052" matches the single XQV4052 record.
  QTest::keyClicks(view->FilterEdit(), "xqv4052");
  ASSERT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(Cell(table, 0, 2), "MF/Slot-2");
  view->FilterEdit()->clear();
  EXPECT_EQ(table->model()->rowCount(), 3);

  // One module's story: its records only, newest first; then every module.
  view->ShowModule("MF/Slot-1");
  // ShowModule narrows to the two MF/Slot-1 records and also selects that module in the choice
  // box.
  ASSERT_EQ(table->model()->rowCount(), 2);
  EXPECT_EQ(Cell(table, 0, 2), "MF/Slot-1");
  EXPECT_EQ(Cell(table, 1, 2), "MF/Slot-1");
  EXPECT_EQ(view->ModuleChoice()->currentText(), "MF/Slot-1");
  // Entry 0 of the module choice shows every module again.
  view->ModuleChoice()->setCurrentIndex(0);
  EXPECT_EQ(table->model()->rowCount(), 3);

  // The item again brings the same view forward with what was added since.
  std::ofstream(path, std::ios::app) << Line("2026-12-03T11:00:00Z", "MF/Slot-5", "XQV4054",
                                             "skipped");
  // Triggering again reuses the open view and reads the file anew, so the appended record makes
  // four rows.
  item->trigger();
  EXPECT_EQ(frame.HistoryView(), view);
  ASSERT_TRUE(WaitForRead(view));
  EXPECT_EQ(table->model()->rowCount(), 4);
  EXPECT_FALSE(test::SaveScreenshot(view, "history-view").empty());
  view->close();
}

TEST(HistoryView, SaysWhenThereIsNoHistoryYet) {
  test::TempDir dir;
  HistoryFileSetting setting(dir / "none.jsonl");
  RecordingQtPort port;
  SampleSource sample;
  CMainFrame frame(sample.Source());
  // The item is enabled at level 3 too, and a history file that does not exist yet is not an
  // error.
  frame.SetMenuForLevel(3);
  frame.CommandAction(ID_VIEW_HISTORY)->trigger();
  ASSERT_NE(frame.HistoryView(), nullptr);
  ASSERT_TRUE(WaitForRead(frame.HistoryView()));
  EXPECT_EQ(frame.HistoryView()->Table()->model()->rowCount(), 0);
  // The status ends with the file's name followed by "no history yet", and the table is left
  // empty.
  EXPECT_TRUE(frame.HistoryView()->Status()->text().endsWith("none.jsonl: no history yet"));
}

}  // namespace
}  // namespace tavrel
