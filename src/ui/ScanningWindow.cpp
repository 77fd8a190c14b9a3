/*
 * Builds a non-modal scanning dialog from template units. SetDeviceCount finds the count label by
 * its control id 1010 and repaints at once, so the new number is drawn right away instead of
 * waiting for the event loop.
 */
#include "ui/ScanningWindow.h"

#include <QLabel>

namespace tavrel {

ScanningWindow::ScanningWindow(QWidget* parent) : CTemplateDialog(parent, 8, 160, 58) {
  setWindowTitle(QStringLiteral("Tavrel - Scanning"));
  setModal(false);
  AddText(0, QStringLiteral("Scanning for VXI devices"), 2, 8, 156, 10, Qt::AlignHCenter);
  AddText(0, QStringLiteral("This may take several minutes."), 2, 20, 156, 10, Qt::AlignHCenter);
  // Id 1010 is the label SetDeviceCount looks up. Right alignment keeps the number against the
  // words that follow it.
  AddText(1010, QStringLiteral("0"), 20, 38, 40, 10, Qt::AlignRight);
  // One blank's width after the number, not two.
  AddText(0, QStringLiteral("devices found."), 62, 38, 82, 10, Qt::AlignLeft);
}

void ScanningWindow::SetDeviceCount(int count) {
  // A missing or non-label control leaves the text unchanged.
  if (auto* number = qobject_cast<QLabel*>(Control(1010))) number->setText(QString::number(count));
  repaint();
}

}  // namespace tavrel
