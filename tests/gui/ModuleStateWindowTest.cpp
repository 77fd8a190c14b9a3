// Each module's state in the lists and the details pane on a simulated
// mainframe, and the pane's action leading a broken module back.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTableView>
#include <QDir>
#include <QTest>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "GuiSimWorld.h"
#include "engine/BatchReport.h"
#include "engine/ModuleState.h"
#include "ui/CDeviceListBox.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CTavrelView.h"
#include "ui/HistoryDlg.h"
#include "ui/ModuleDetailsPane.h"
#include "ui/RackPicture.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;
using test::WhenModal;

// Time allowed for one command on the simulated mainframe. Below it is the wait given to dialogs
// that appear only once such a command has finished.
constexpr int kCommandLimitMs = GuiSimWorld::kCommandLimitMs;

// Looks for the position between two tab characters, so "MF/Slot-1" does not match a row for
// "MF/Slot-12". The first matching row wins, and -1 means no row has it.
int RowOf(const CDeviceListBox* list, const QString& position) {
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->text().contains(QLatin1Char('\t') + position + QLatin1Char('\t'))) return row;
  return -1;
}

// A row that is not found keeps kind -1 and empty texts, so each check made against it below
// fails.
struct Seen {
  int kind = -1;
  QString words, tip;
};

Seen StateOfRow(const CDeviceListBox* list, const QString& position) {
  const int row = RowOf(list, position);
  if (row < 0) return {};
  return {list->RowStateKind(row), list->RowStateWords(row), list->item(row)->toolTip()};
}

// Each expected row names its list, its position, its state kind and a piece of text its tooltip
// must hold. The tooltip must also begin with the state's own words followed by ": ".
TEST(ModuleStateWindow, EachRowShowsItsStateInSignWordsAndTooltip) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  struct Expected {
    bool upper;
    const char* position;
    ModuleStateKind kind;
    const char* tipHas;
  };
  const Expected rows[] = {
      {true, "MF/Slot-1", ModuleStateKind::NewerImage, "version 4.1"},
      {true, "Exp-1/Slot-2", ModuleStateKind::NewerImage, "runs 3.4"},
      {false, "MF/Slot-3", ModuleStateKind::NotInDebugMode, "application firmware"},
      {false, "MF/Slot-6", ModuleStateKind::Unknown, "TAVREL.DAT has no record"},
  };
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.position);
    const Seen seen = StateOfRow(e.upper ? world.Upper() : world.Lower(), e.position);
    EXPECT_EQ(seen.kind, static_cast<int>(e.kind));
    EXPECT_EQ(seen.words, ModuleStateWords(e.kind));
    EXPECT_TRUE(seen.tip.startsWith(seen.words + ": ")) << seen.tip.toStdString();
    EXPECT_TRUE(seen.tip.contains(e.tipHas)) << seen.tip.toStdString();
  }
  // The list lines stay the Parts' own: the state is beside them.
  EXPECT_EQ(GuiSimWorld::Lines(world.Upper()).at(0),
            "Vandelorn\tXQV-101\tMF/Slot-1\tB000001\t3.4\t4.1");
  // A non-empty result is the path of the saved picture.
  EXPECT_FALSE(test::SaveScreenshot(world.Frame(), "states").empty());
}

TEST(ModuleStateWindow, TheRackDrawsEveryFrameAndSlotAndAClickSelectsTheModule) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  RackPicture* rack = world.Frame()->Rack();
  ASSERT_TRUE(rack->isVisible());
  // Both frames, with their empty slots.
  EXPECT_FALSE(rack->SlotRect(0, 12).isEmpty());
  EXPECT_FALSE(rack->SlotRect(1, 12).isEmpty());
  EXPECT_TRUE(rack->SlotRect(2, 1).isEmpty());
  // An empty slot maps to no device, which is -1.
  EXPECT_EQ(rack->DeviceAt(rack->SlotRect(0, 12).center()), -1);
  const int row = RowOf(world.Upper(), "Exp-1/Slot-2");
  ASSERT_GE(row, 0);
  // The list row is turned into the device index that the rack, the pane and the lists share.
  const int device = world.Upper()->DeviceIndex(row);
  EXPECT_EQ(rack->DeviceAt(rack->SlotRect(1, 2).center()), device);

  // Another module is selected first, so the rack click has to move the selection.
  world.Click(world.Upper(), "MF/Slot-1");
  QTest::mouseClick(rack, Qt::LeftButton, {}, rack->SlotRect(1, 2).center());
  EXPECT_EQ(world.Upper()->SelectedRows(), std::vector<int>{row});
  EXPECT_EQ(world.Frame()->Details()->DeviceIndex(), device);
  EXPECT_EQ(rack->Current(), device);
  // A module of the lower list is taken in hand there.
  QTest::mouseClick(rack, Qt::LeftButton, {}, rack->SlotRect(0, 3).center());
  EXPECT_EQ(world.Frame()->Details()->StateText(), "Not in debug mode");
  EXPECT_EQ(world.Lower()->currentRow(), RowOf(world.Lower(), "MF/Slot-3"));
}

TEST(ModuleStateWindow, AfterAFailedLoadThePaneRestoresTheModuleFromTheKeptImage) {
  GuiSimWorld world;
  // The fault is set in the simulation before start-up, so the first load fails at the burn. A
  // result of 0 means the tool itself ran.
  ASSERT_EQ(world.Tool({"fault", world.SimDir(), "MF/Slot-2", "burn-event", "Burn failed"}), 0);
  ASSERT_TRUE(world.Start(""));
  // The failed load raises an error text dialog. It is accepted here, and the load's own result is
  // ignored because the row and the pane are checked instead.
  WhenModal<CErrorTextDlg>([](CErrorTextDlg* dlg) { dlg->accept(); }, kCommandLimitMs);
  (void)world.Load("MF/Slot-2", "XQV-101.LOD");

  // The row says what happened, and the pane what to do.
  const Seen failed = StateOfRow(world.Upper(), "MF/Slot-2");
  EXPECT_EQ(failed.kind, static_cast<int>(ModuleStateKind::WriteFailed));
  EXPECT_TRUE(failed.tip.contains("Restore it from ")) << failed.tip.toStdString();
  world.Click(world.Upper(), "MF/Slot-2");
  ModuleDetailsPane* pane = world.Frame()->Details();
  EXPECT_EQ(pane->StateText(), "Write failed");
  EXPECT_EQ(pane->Field("modelCode"), "257");
  EXPECT_EQ(pane->Field("serial"), "B000002");
  EXPECT_TRUE(pane->RecentHistory().contains("load: failed")) << pane->RecentHistory().toStdString();
  // The kept image's path must appear in three places: in this field, in the row's tooltip and as
  // the button's tooltip.
  const QString kept = pane->Field("keptImage");
  ASSERT_TRUE(kept.endsWith(".LOD")) << kept.toStdString();
  EXPECT_TRUE(failed.tip.contains(kept));
  // The button names the file (cut in the middle when the pane is narrow);
  // its tooltip gives the whole path.
  EXPECT_TRUE(pane->ActionButton()->text().startsWith("Restore from "))
      << pane->ActionButton()->text().toStdString();
  EXPECT_EQ(pane->ActionButton()->toolTip(), kept);
  // ActionText gives the button's text without the narrowing cut, so it equals "Restore from "
  // plus the file name.
  EXPECT_EQ(ModuleDetailsPane::ActionText(*world.Frame()->View()->Summary(pane->DeviceIndex())),
            "Restore from " + QFileInfo(kept).fileName());
  EXPECT_FALSE(test::SaveScreenshot(world.Frame(), "state-write-failed").empty());

  // Its story: the history view narrowed to it, the failure on top.
  QTest::mouseClick(pane->HistoryButton(), Qt::LeftButton);
  HistoryDlg* history = world.Frame()->HistoryView();
  ASSERT_NE(history, nullptr);
  // The history fills in while events run, so the test polls in 20 ms slices for up to 30 s. Every
  // row must name the module in column 2, and the first row must hold the failure.
  QDeadlineTimer deadline(30000);
  while (history->IsLoading() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const QAbstractItemModel* records = history->Table()->model();
  ASSERT_GE(records->rowCount(), 1);
  for (int row = 0; row < records->rowCount(); ++row)
    EXPECT_EQ(records->index(row, 2).data().toString(), "MF/Slot-2");
  EXPECT_EQ(records->index(0, 7).data().toString(), "failed");
  EXPECT_TRUE(records->index(0, 9).data().toString().startsWith("177: ")) 
      << records->index(0, 9).data().toString().toStdString();
  history->close();

  // F1 in the pane opens the topic on states, not the window's.
  world.port.helpTopics.clear();
  // OnHelp picks the help topic from the widget that has focus, so the focus is put inside the
  // pane first.
  QApplication::setActiveWindow(world.Frame());
  pane->ActionButton()->setFocus();
  world.Frame()->OnHelp();
  EXPECT_EQ(world.port.helpTopics, std::vector<int>{kHelpTopicModuleStates});

  // The fault is mended; the pane's button restores from the named file.
  ASSERT_EQ(world.Tool({"clear-faults", world.SimDir(), "MF/Slot-2"}), 0);
  // The handlers run only when their dialogs open. Shared strings let them hand back what they saw
  // to the test body.
  auto proposed = std::make_shared<QString>();
  WhenModal<QFileDialog>([proposed](QFileDialog* dlg) {
    *proposed = QDir(dlg->directory()).absoluteFilePath(
        dlg->findChild<QLineEdit*>("fileNameEdit")->text());
    QMetaObject::invokeMethod(dlg, "accept");
  });
  auto completion = std::make_shared<QString>();
  WhenModal<QMessageBox>(
      [completion](QMessageBox* box) {
        *completion = box->text();
        box->accept();
      },
      kCommandLimitMs);
  QTest::mouseClick(pane->ActionButton(), Qt::LeftButton);
  // Canonical paths are compared, so a different spelling of the same file still counts as a
  // match.
  EXPECT_EQ(QFileInfo(*proposed).canonicalFilePath(), QFileInfo(kept).canonicalFilePath());
  // Both checks are needed, because a failure message would also contain the word "complete".
  EXPECT_TRUE(completion->contains("complete")) << completion->toStdString();
  EXPECT_FALSE(completion->contains("did not complete")) << completion->toStdString();

  // Sound again: current, and its own checksum says so.
  EXPECT_EQ(StateOfRow(world.Upper(), "MF/Slot-2").kind, static_cast<int>(ModuleStateKind::Current));
  EXPECT_EQ(pane->StateText(), "Current");
  // Once the module is current, the pane's action becomes the checksum.
  ASSERT_EQ(pane->ActionButton()->toolTip(), "Ask the checksum");
  WhenModal<QMessageBox>([](QMessageBox* box) { box->accept(); }, kCommandLimitMs);
  QTest::mouseClick(pane->ActionButton(), Qt::LeftButton);
  // The report of the last command must hold exactly this one module, with a good checksum.
  const BatchReport* report = world.Frame()->LastReport();
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->modules.size(), 1u);
  EXPECT_EQ(report->modules[0].position, "MF/Slot-2");
  ASSERT_TRUE(report->modules[0].checksum.has_value());
  EXPECT_EQ(report->modules[0].checksum->result, ChecksumResult::Good);
  EXPECT_EQ(pane->StateText(), "Current");
}

}  // namespace
}  // namespace tavrel
