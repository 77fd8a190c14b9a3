// Titles are never cut: every window is at least as wide as its title needs
// in the window manager's bar, and a dialog that grew for it keeps its
// controls together in its middle.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "GuiTestSupport.h"
#include "LongTitleWindows.h"
#include "port/UiPort.h"
#include "ui/TitleFit.h"

namespace tavrel {
namespace {

using test::LongTitleWindows;
using test::RecordingQtPort;
using test::WhenModal;

TEST(TitleFit, EveryWindowIsWideEnoughForItsLongestTitle) {
  RecordingQtPort port;
  for (const auto& kind : LongTitleWindows()) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<QWidget> window = kind.make();
    const QSize designed = window->size();
    const QRect controlsBefore = window->childrenRect();
    window->show();
    test::Settle();
    EXPECT_EQ(window->windowTitle(), kind.title);
    EXPECT_GE(window->width(), TitleBarWidth(kind.title));
    EXPECT_EQ(window->height(), designed.height());
    // Grown on both sides: the controls moved by half of what was added.
    const int added = window->width() - designed.width();
    if (added > 0 && window->minimumWidth() == window->maximumWidth() && window->layout() == nullptr)
      EXPECT_EQ(window->childrenRect(), controlsBefore.translated(added / 2, 0));
    EXPECT_TRUE(window->rect().contains(window->childrenRect()));
  }
}

// The title is measured, not a width made up for these titles: a longer
// title makes the same dialog wider.
TEST(TitleFit, ALongerTitleWidensTheDialogWhileItIsUp) {
  RecordingQtPort port;
  const auto kinds = LongTitleWindows();
  std::unique_ptr<QWidget> window = kinds.front().make();
  window->show();
  test::Settle();
  const int before = window->width();
  const QString longer = kinds.front().title + QStringLiteral(" and a good deal more text");
  window->setWindowTitle(longer);
  test::Settle();
  EXPECT_GT(window->width(), before);
  EXPECT_GE(window->width(), TitleBarWidth(longer));
}

// Message boxes size themselves to their text; a short text keeps the
// whole title as well.
TEST(TitleFit, AMessageBoxWithAShortTextShowsItsWholeTitle) {
  RecordingQtPort port;
  port.SetCurrentModule({});
  struct Case {
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {"Tavrel - Checksum - Exp-15/Slot-12", "No checksum error detected.\r\nChecksum: 1A2B"},
      {"Tavrel", "Load of firmware complete."},
      {"Tavrel - Warning", "The resource manager (/opt/vxi/bin/resman) ended with exit status 1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    int width = 0;
    int needed = -1;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      test::Settle();
      width = box->width();
      needed = TitleBarWidth(box->windowTitle());
      box->accept();
    });
    MessageBoxContent content;
    content.caption = c.caption;
    content.text = c.text;
    port.ShowMessageBox(content);
    EXPECT_GE(width, needed);
  }
}

}  // namespace
}  // namespace tavrel
