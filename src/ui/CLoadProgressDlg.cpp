/*
 * Builds the firmware-send window with no parent. SetPercent puts the text into the percentage
 * label and stores the fraction. After the base dialog paints, paintEvent fills the part of the
 * frame that BarRect derives from that fraction. Close events are ignored, and ShowStopped clears
 * the activity text.
 */
#include "ui/CLoadProgressDlg.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "ui/ColorRef.h"

namespace tavrel {

CLoadProgressDlg::CLoadProgressDlg(const QString& title, QColor barColour,
                                   const QString& activity)
    : CTemplateDialog(nullptr, 8, 156, 82), barColour_(barColour) {
  setWindowTitle(title);
  setModal(false);
  AddFrame(1015, 13, 14, 130, 16);
  AddText(1013, QString(), 2, 37, 150, 10, Qt::AlignHCenter);
  AddText(1014, activity, 0, 52, 155, 12, Qt::AlignHCenter);
  AddText(1016, QStringLiteral("Do not switch off the mainframe"), 0, 66, 155, 12,
          Qt::AlignHCenter);
}

void CLoadProgressDlg::ShowStopped() {
  if (auto* text = qobject_cast<QLabel*>(Control(1014))) text->clear();
  repaint();
}

// Ignoring the event keeps the window up; the title bar's close button does nothing.
void CLoadProgressDlg::closeEvent(QCloseEvent* event) { event->ignore(); }


void CLoadProgressDlg::SetPercent(const QString& percentText, double fraction) {
  // Written negated so that NaN fails as well as values outside 0..1; the bar and text then stay
  // as they were.
  if (!(fraction >= 0.0 && fraction <= 1.0)) return;
  if (auto* text = qobject_cast<QLabel*>(Control(1013))) text->setText(percentText);
  fraction_ = fraction;
  repaint();
}

QRect CLoadProgressDlg::BarRect() const {
  const QWidget* frame = Control(1015);
  if (frame == nullptr || fraction_ < 0.0) return {};
  // Inside the frame's border; the right edge moves left by the part not done.
  QRect bar = frame->geometry().adjusted(2, 2, -2, -2);
  // Example: a 100-pixel inner bar at fraction 0.25 gives notDone 75, so the right edge moves 75
  // pixels left.
  const int notDone = static_cast<int>(bar.width() * (1.0 - fraction_));
  bar.setRight(bar.right() - notDone);
  return bar;
}

void CLoadProgressDlg::paintEvent(QPaintEvent* event) {
  CTemplateDialog::paintEvent(event);
  const QRect bar = BarRect();
  // Before the first valid SetPercent, fraction_ is -1, BarRect returns an empty rectangle and
  // only the base dialog is painted.
  if (bar.isEmpty()) return;
  QPainter painter(this);
  painter.fillRect(bar, barColour_);
}

}  // namespace tavrel
