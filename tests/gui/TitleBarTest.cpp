// Under a real X server with a window manager: the window manager shows
// every window's whole title. The title's pixels in the bar are compared
// with those of the same title in a window far wider; a cut title (ended
// early or with an ellipsis) covers fewer columns.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GuiTestSupport.h"
#include "LongTitleWindows.h"
#include "X11Application.h"
#include "port/UiPort.h"

namespace tavrel {
namespace {

using test::CommandOutput;
using test::LongTitleWindows;
using test::RecordingQtPort;
using test::WhenModal;

int NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// The window's title bar, the part of its frame above it, as the X server
// has it (the toolkit learns of the frame later, sometimes much later).
QRect TitleBarRect(const QWidget* window) {
  const std::string id = std::to_string(window->winId());
  const std::string info = CommandOutput("xwininfo -id " + id + " 2>/dev/null");
  const std::string extents = CommandOutput("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
  const std::size_t equals = extents.find('=');
  if (equals == std::string::npos) return {};
  int left = 0, right = 0, top = 0, bottom = 0;
  if (std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
    return {};
  const int x = NumberAfter(info, "Absolute upper-left X:");
  const int y = NumberAfter(info, "Absolute upper-left Y:");
  const int width = NumberAfter(info, "Width:");
  if (x < 0 || y < 0 || width <= 0 || top <= 0) return {};
  return {x - left, y - top, width + left + right, top};
}

QImage Grab(const QRect& area) {
  if (area.isEmpty()) return {};
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Columns where the bar with the title differs from the bar without it:
// the width the title's text takes (0 when nothing was drawn).
int TextColumns(const QImage& withTitle, const QImage& blank) {
  if (withTitle.isNull() || withTitle.size() != blank.size()) return -1;
  int first = -1;
  int last = -1;
  for (int x = 0; x < withTitle.width(); ++x) {
    for (int y = 0; y < withTitle.height(); ++y) {
      if (withTitle.pixel(x, y) != blank.pixel(x, y)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// Until the window manager has framed the window (seconds on a busy machine).
// A window mapped while the window manager was still taking over the screen
// can stay unmanaged: it is mapped again now and then. Fails, saying so, if
// it is never framed.
void WaitForFrame(QWidget* window) {
  constexpr int kLimitMs = 30000;
  constexpr int kTurnMs = 50;
  constexpr int kRemapMs = 2000;
  int waited = 0;
  for (; waited < kLimitMs && TitleBarRect(window).isEmpty(); waited += kTurnMs) {
    if (waited > 0 && waited % kRemapMs == 0) {
      window->hide();
      window->show();
    }
    test::Settle(kTurnMs);
  }
  EXPECT_LT(waited, kLimitMs)
      << "the window manager did not frame \"" << window->windowTitle().toStdString()
      << "\" within " << kLimitMs / 1000 << " s; the window's frame extents: "
      << CommandOutput("xprop -id " + std::to_string(window->winId()) +
                       " _NET_FRAME_EXTENTS WM_STATE 2>&1")
      << "; the window manager: " << CommandOutput("xprop -root _NET_SUPPORTING_WM_CHECK 2>&1");
  test::Settle(300);
}

// The title's columns at the window's own width, and at 600 pixels more.
struct Measured {
  int own = -1;
  int wide = -1;
};

Measured MeasureTitle(QWidget* window, const QString& title) {
  Measured m;
  auto columns = [&] {
    window->setWindowTitle(title);
    test::Settle(300);
    const QRect bar = TitleBarRect(window);
    const QImage shown = Grab(bar);
    window->setWindowTitle(QStringLiteral(" "));
    test::Settle(300);
    const int n = TextColumns(shown, Grab(bar));
    window->setWindowTitle(title);
    return n;
  };
  m.own = columns();
  const bool fixed = window->minimumWidth() == window->maximumWidth();
  const int wider = window->width() + 600;
  if (fixed)
    window->setFixedWidth(wider);
  else
    window->resize(wider, window->height());
  test::Settle(300);
  m.wide = columns();
  EXPECT_GE(window->width(), wider) << "the window did not widen for the comparison";
  return m;
}

TEST(TitleBar, EveryWindowShowsItsWholeTitle) {
  TAVREL_REQUIRE_X11();
  RecordingQtPort port;
  for (const auto& kind : LongTitleWindows()) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<QWidget> window = kind.make();
    window->show();
    window->activateWindow();
    WaitForFrame(window.get());
    ASSERT_FALSE(TitleBarRect(window.get()).isEmpty()) << "no title bar";
    if (kind.name == "archive progress" || kind.name == "serial number" ||
        kind.name == "load progress")
      test::SaveScreen("title-" + QString::fromStdString(kind.name).replace(' ', '-').toStdString(),
                       window.get());
    const Measured m = MeasureTitle(window.get(), kind.title);
    EXPECT_GT(m.wide, 0) << "no title text found in the bar";
    EXPECT_EQ(m.own, m.wide) << "the title is cut: " << m.own << " of " << m.wide << " columns";
  }
}

// The comparison itself: a window too narrow for its title is seen as cut.
TEST(TitleBar, ANarrowWindowsTitleIsSeenAsCut) {
  TAVREL_REQUIRE_X11();
  QDialog narrow;
  narrow.setFixedSize(220, 80);
  const QString title = QStringLiteral("Tavrel - Reading from  ") + test::kLongPosition;
  narrow.setWindowTitle(title);
  narrow.show();
  WaitForFrame(&narrow);
  const Measured m = MeasureTitle(&narrow, title);
  EXPECT_GT(m.wide, 0);
  EXPECT_LT(m.own, m.wide);
}

TEST(TitleBar, AMessageBoxShowsItsWholeTitle) {
  TAVREL_REQUIRE_X11();
  RecordingQtPort port;
  const QString caption = QStringLiteral("Tavrel - Checksum - ") + test::kLongPosition;
  Measured m;
  WhenModal<QMessageBox>(
      [&](QMessageBox* box) {
        WaitForFrame(box);
        m = MeasureTitle(box, caption);
        box->accept();
      },
      10000);
  MessageBoxContent content;
  content.caption = caption.toStdString();
  content.text = "No checksum error detected.\r\nChecksum: 1A2B";
  port.ShowMessageBox(content);
  EXPECT_GT(m.wide, 0) << "no title text found in the bar";
  EXPECT_EQ(m.own, m.wide) << "the title is cut: " << m.own << " of " << m.wide << " columns";
}

}  // namespace
}  // namespace tavrel
