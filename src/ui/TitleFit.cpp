#include "ui/TitleFit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace tavrel {

namespace {

// Window managers write titles in bold, mostly at the desktop's own size or
// a point below; the larger of the two is measured, so that the title fits
// either way.
QFont TitleBarFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  const QFont application = QApplication::font();
  if (font.pointSizeF() < application.pointSizeF()) font.setPointSizeF(application.pointSizeF());
  font.setBold(true);
  return font;
}

}  // namespace

int TitleBarDecorationWidth() {
  // Icon, minimise, maximise and close at about the bar's height each, with
  // the spacing and the borders: openbox's default theme takes about six
  // text heights, larger themes about eight.
  return 8 * QFontMetrics(TitleBarFont()).height();
}

int TitleBarWidth(const QString& title) {
  return QFontMetrics(TitleBarFont()).horizontalAdvance(title) + TitleBarDecorationWidth();
}

void FitWindowToTitle(QWidget* window) {
  const int needed = TitleBarWidth(window->windowTitle());
  const int extra = needed - window->width();
  if (extra <= 0) return;
  if (window->minimumWidth() != window->maximumWidth()) {
    window->setMinimumWidth(needed);
    if (window->width() < needed) window->resize(needed, window->height());
    return;
  }
  const int shift = extra / 2;
  for (QWidget* control : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!control->isWindow()) control->move(control->x() + shift, control->y());
  }
  window->setFixedSize(needed, window->height());
}

}  // namespace tavrel
