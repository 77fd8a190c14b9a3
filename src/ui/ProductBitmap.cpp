/*
 * Paints the fixed-size product picture anew on each call: a navy ground, a grey front panel with
 * lit and shaded edges, handles and three LEDs, and then the title and subtitle to its right.
 */
#include "ui/ProductBitmap.h"

#include <QFont>
#include <QPainter>

namespace tavrel {

QPixmap ProductBitmap() {
  QPixmap pixmap(kProductBitmapWidth, kProductBitmapHeight);
  // A null pixmap is returned as it is, before any painting on it is tried.
  if (pixmap.isNull()) return pixmap;
  const QColor navy(0, 0, 128), gray(192, 192, 192), darkGray(128, 128, 128), white(255, 255, 255),
      yellow(255, 255, 0), green(0, 255, 0), black(0, 0, 0);
  pixmap.fill(navy);
  QPainter p(&pixmap);

  // A VXI module seen from the front: panel, handles, three LEDs.
  p.fillRect(5, 4, 22, 32, gray);
  // White top and left edges and dark bottom and right edges make the panel look raised.
  p.setPen(white);
  p.drawLine(5, 4, 26, 4);
  p.drawLine(5, 4, 5, 35);
  p.setPen(darkGray);
  p.drawLine(26, 5, 26, 35);
  p.drawLine(6, 35, 26, 35);
  p.fillRect(9, 6, 14, 2, black);
  p.fillRect(9, 32, 14, 2, black);
  p.fillRect(10, 12, 3, 3, green);
  p.fillRect(10, 18, 3, 3, yellow);
  p.fillRect(10, 24, 3, 3, green);
  p.setPen(darkGray);
  // Vent lines every two pixels from y 12 to 26, eight in all.
  for (int y = 12; y <= 26; y += 2) p.drawLine(16, y, 23, y);

  QFont title(QStringLiteral("Sans Serif"));
  title.setPixelSize(17);
  title.setBold(true);
  p.setFont(title);
  p.setPen(yellow);
  p.drawText(QRect(32, 2, 92, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavrel"));
  QFont subtitle(QStringLiteral("Sans Serif"));
  subtitle.setPixelSize(9);
  p.setFont(subtitle);
  p.setPen(white);
  p.drawText(QRect(33, 24, 92, 12), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("VXI firmware"));
  return pixmap;
}

}  // namespace tavrel
