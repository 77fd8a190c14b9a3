// The window while the core works on its worker thread: it repaints and
// resizes during a stalled archive read, refuses input to the main window
// meanwhile, and a Cancel of the archive read ends it without an archive.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "GuiSimWorld.h"
#include "lodfile/ArchiveDigest.h"
#include "menus/MenuTable.h"
#include "platform/Interruption.h"
#include "ui/CArchiveProgressDlg.h"
#include "ui/CDeviceListBox.h"
#include "ui/CErrorDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CTavrelView.h"
#include "ui/CVisaErrorDlg.h"

namespace tavrel {
namespace {

using test::GuiSimWorld;
using test::WhenModal;
constexpr int kCommandLimitMs = GuiSimWorld::kCommandLimitMs;

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Archives the module through the menu into ARCHIVE/<name>, answering the
// file dialog; the windows the read opens are the caller's to expect.
void ArchiveThroughMenu(GuiSimWorld& world, const QString& position, const QString& name) {
  world.Upper()->clearSelection();
  world.Click(world.Upper(), position);
  ASSERT_TRUE(world.EnabledWhenMenuOpens(ID_ARCHIVE_FIRMWARE));
  const QString path = QString::fromStdString(world.StartDir()) + "/ARCHIVE/" + name;
  WhenModal<QFileDialog>([path](QFileDialog* dlg) {
    auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
    edit->setText(path);
    QMetaObject::invokeMethod(dlg, "accept");
  });
  // The completion box: "... did not complete."
  WhenModal<QMessageBox>([](QMessageBox* box) { box->accept(); }, kCommandLimitMs);
  world.Frame()->CommandAction(ID_ARCHIVE_FIRMWARE)->trigger();
}

// The files of the archive folder but the catalog of the archives' digests.
QStringList ArchiveFolder(const GuiSimWorld& world) {
  QStringList names = QDir(QString::fromStdString(world.StartDir() + "/ARCHIVE"))
                          .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  names.removeAll(QString::fromLatin1(kArchiveCatalogName));
  return names;
}

TEST(WorkerWindow, AnswersAndRefusesInputWhileAStalledArchiveReadWaits) {
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  world.UseRealTimeouts();
  // The read's 180 s time-out made a few seconds: long enough to look at
  // the window while it waits, short enough for a test.
  world.ThroughShim("timeout|*|FA0");
  ASSERT_EQ(world.Tool({"fault", world.SimDir(), "MF/Slot-1", "archive-stall", "100"}), 0);
  ASSERT_TRUE(world.Start(""));
  CMainFrame* frame = world.Frame();
  CTavrelView* view = frame->View();

  struct Seen {
    bool readWaited = false;      // the archive window was up while the read waited
    bool answered = false;        // a resize and repaints were handled meanwhile
    bool lowerSelected = false;   // a click on the main window took effect
    bool frameClosed = false;     // a close request took effect
    bool greyed = false;          // lists and menus disabled
    bool waitCursor = false;      // over the main window
    QString activity;             // the status bar's message pane
    QString closeAnswer;          // the status bar's word on the close request
  };
  auto seen = std::make_shared<Seen>();
  PaintCounter dialogPaints;
  QElapsedTimer openFor;
  int viewWidthBefore = 0;
  int paintsAsked = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    CArchiveProgressDlg* dlg = world.port.ArchiveProgressDialog();
    if (dlg == nullptr || !dlg->isVisible() || seen->answered) return;
    if (!openFor.isValid()) {
      openFor.start();
      dlg->installEventFilter(&dialogPaints);
      return;
    }
    // Asked once the read has surely started waiting.
    if (paintsAsked < 0 && openFor.elapsed() > 500) {
      seen->readWaited = true;
      viewWidthBefore = view->width();
      frame->resize(frame->width() + 40, frame->height());
      paintsAsked = dialogPaints.paints;
      dlg->update();
      QTest::mouseClick(world.Lower()->viewport(), Qt::LeftButton, {},
                        world.Lower()->visualItemRect(world.Lower()->item(0)).center());
      seen->greyed = !view->isEnabled() && !frame->menuBar()->isEnabled();
      seen->waitCursor = frame->cursor().shape() == Qt::WaitCursor;
      seen->activity = frame->MessagePane()->text();
      test::SaveScreenshot(frame, "main-window-busy");
      frame->close();
      seen->closeAnswer = frame->StatusBar()->currentMessage();
      seen->lowerSelected = !world.Lower()->selectedItems().isEmpty();
      seen->frameClosed = !frame->isVisible();
      return;
    }
    if (paintsAsked >= 0 && view->width() > viewWidthBefore && dialogPaints.paints > paintsAsked)
      seen->answered = true;
  });
  watch.start(20);

  auto visaError = std::make_shared<bool>(false);
  WhenModal<CVisaErrorDlg>(
      [visaError](CVisaErrorDlg* dlg) {
        *visaError = true;
        dlg->accept();
      },
      kCommandLimitMs);
  ArchiveThroughMenu(world, "MF/Slot-1", "STALLED.LOD");
  watch.stop();

  EXPECT_TRUE(seen->readWaited);
  EXPECT_TRUE(seen->answered) << "the windows did not repaint while the read waited";
  EXPECT_FALSE(seen->lowerSelected);
  EXPECT_FALSE(seen->frameClosed);
  EXPECT_TRUE(frame->isVisible());
  // Busy for the whole command, and it says so.
  EXPECT_TRUE(seen->greyed);
  EXPECT_TRUE(seen->waitCursor);
  EXPECT_EQ(seen->activity, QString::fromUtf8("Archiving MF/Slot-1\u2026"));
  EXPECT_EQ(seen->closeAnswer, "A command is running: Tavrel can be closed once it has ended.");
  // And idle again after it.
  EXPECT_TRUE(view->isEnabled());
  EXPECT_TRUE(frame->menuBar()->isEnabled());
  EXPECT_NE(frame->cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(frame->MessagePane()->text(), "Ready");
  EXPECT_EQ(frame->StatusBar()->currentMessage(), "");
  EXPECT_TRUE(*visaError) << "the time-out was not reported";
  EXPECT_EQ(world.port.ArchiveProgressDialog(), nullptr);
  EXPECT_EQ(ArchiveFolder(world), QStringList{});
}

// A Cancel while the module has stopped answering acts between two slices
// of the read's wait, long before its three minutes are over: the end says
// the read was interrupted (not that it timed out).
TEST(WorkerWindow, CancelOfAStalledArchiveReadActsAtOnce) {
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  world.UseRealTimeouts();
  ASSERT_EQ(world.Tool({"fault", world.SimDir(), "MF/Slot-1", "archive-stall", "100"}), 0);
  ASSERT_TRUE(world.Start(""));

  auto button = std::make_shared<QString>();
  QElapsedTimer openFor;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    CArchiveProgressDlg* dlg = world.port.ArchiveProgressDialog();
    if (dlg == nullptr || !dlg->isVisible() || !button->isEmpty()) return;
    if (!openFor.isValid()) openFor.start();
    // Once the read has surely started waiting.
    if (openFor.elapsed() < 700) return;
    auto* cancel = dlg->findChild<QPushButton*>("2");
    QTest::mouseClick(cancel, Qt::LeftButton);
    *button = cancel->text();
  });
  watch.start(20);
  auto codes = std::make_shared<QStringList>();
  WhenModal<CErrorDlg>(
      [codes](CErrorDlg* dlg) {
        *codes << dlg->ControlText(1003);
        dlg->accept();
      },
      kCommandLimitMs);
  ArchiveThroughMenu(world, "MF/Slot-1", "STALLED.LOD");
  watch.stop();

  EXPECT_EQ(*button, QString::fromUtf8("Cancelling\u2026"));
  EXPECT_EQ(*codes, QStringList{"197"});
  EXPECT_EQ(ArchiveFolder(world), QStringList{});
}

// The message that ends a command names each module's end, also of the
// modules the command did not reach.
TEST(WorkerWindow, TheEndOfACommandSaysWhatBecameOfEachModule) {
  GuiSimWorld world;
  ASSERT_TRUE(world.Start(""));
  world.Click(world.Upper(), "MF/Slot-1");
  world.Click(world.Upper(), "MF/Slot-2");
  world.Click(world.Upper(), "Exp-1/Slot-2");
  ASSERT_TRUE(world.EnabledWhenMenuOpens(ID_ARCHIVE_FIRMWARE));
  const QString folder = QString::fromStdString(world.StartDir()) + "/ARCHIVE/";
  // One file dialog after the other, for each module in turn.
  auto answer = std::make_shared<std::function<void(QFileDialog*)>>();
  auto names = std::make_shared<QStringList>(QStringList{"A.LOD", "B.LOD", "C.LOD"});
  *answer = [answer, names, folder](QFileDialog* dlg) {
    dlg->findChild<QLineEdit*>("fileNameEdit")->setText(folder + names->takeFirst());
    if (!names->isEmpty()) WhenModal<QFileDialog>(*answer);
    QMetaObject::invokeMethod(dlg, "accept");
  };
  WhenModal<QFileDialog>(*answer);
  // The second module's read fails and the user cancels meanwhile: the
  // third is not reached.
  ASSERT_EQ(world.Tool({"fault", world.SimDir(), "MF/Slot-2", "archive-stall", "100"}), 0);
  WhenModal<CVisaErrorDlg>(
      [](CVisaErrorDlg* dlg) {
        RequestInterruption(0);
        dlg->accept();
      },
      kCommandLimitMs);
  auto completion = std::make_shared<QString>();
  WhenModal<QMessageBox>(
      [completion](QMessageBox* box) {
        *completion = box->text();
        box->accept();
      },
      kCommandLimitMs);
  world.Frame()->CommandAction(ID_ARCHIVE_FIRMWARE)->trigger();
  ClearInterruption();

  EXPECT_EQ(*completion,
            "Archive of firmware did not complete.\n\nMF/Slot-1: complete\n"
            "MF/Slot-2: archive interrupted, the instrument is unchanged and no archive was "
            "written (error 149)\nExp-1/Slot-2: skipped");
  *answer = nullptr;  // it holds itself, to answer the next dialog
}

TEST(WorkerWindow, CancelEndsTheArchiveReadWithoutAnArchive) {
  if (!GuiSimWorld::DemoAvailable()) GTEST_SKIP() << "this tavrel-sim cannot write the demo";
  GuiSimWorld world(GuiSimWorld::Mainframe::Demo);
  ASSERT_TRUE(world.Start(""));
  world.port.cancelArchiveAtOnce = true;
  auto codes = std::make_shared<QStringList>();
  WhenModal<CErrorDlg>(
      [codes](CErrorDlg* dlg) {
        *codes << dlg->ControlText(1003);
        dlg->accept();
      },
      kCommandLimitMs);
  ArchiveThroughMenu(world, "MF/Slot-1", "CANCELLED.LOD");

  EXPECT_EQ(*codes, QStringList{"197"});
  EXPECT_EQ(ArchiveFolder(world), QStringList{});
  EXPECT_EQ(world.port.ArchiveProgressDialog(), nullptr);
  EXPECT_TRUE(world.Frame()->isEnabled());

  // The next command is not cancelled by the Cancel of the last one.
  world.port.cancelArchiveAtOnce = false;
  ArchiveThroughMenu(world, "MF/Slot-1", "WHOLE.LOD");
  EXPECT_EQ(ArchiveFolder(world), QStringList{"WHOLE.LOD"});
}

}  // namespace
}  // namespace tavrel
