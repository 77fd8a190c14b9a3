/*
 * Maps each module state to a row tint and a sign colour, and draws a separate sign for each state
 * with a QPainter. DrawStateSign centres a square in the given box and draws the state's shape in
 * StateColour. StateIcon renders that square into a transparent pixmap of the asked size and wraps
 * it as an icon.
 */
#include "ui/ModuleStateLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tavrel {

QColor StateTint(ModuleStateKind kind) {
  // Light enough for black text; the troubles darker than the rest, so that
  // a grey rendering still sets them apart.
  switch (kind) {
    case ModuleStateKind::Interrupted:
    case ModuleStateKind::WriteFailed: return QColor(246, 190, 190);
    case ModuleStateKind::ChecksumBad: return QColor(250, 214, 160);
    case ModuleStateKind::NewerImage: return QColor(214, 232, 252);
    // Every other state gives an invalid QColor.
    default: return {};
  }
}

QColor StateColour(ModuleStateKind kind) {
  switch (kind) {
    case ModuleStateKind::Interrupted:
    case ModuleStateKind::WriteFailed: return QColor(176, 0, 0);
    case ModuleStateKind::ChecksumBad: return QColor(184, 96, 0);
    case ModuleStateKind::NewerImage: return QColor(0, 70, 170);
    case ModuleStateKind::Current: return QColor(0, 120, 40);
    case ModuleStateKind::NotInDebugMode:
    case ModuleStateKind::Unknown: return QColor(96, 96, 96);
  }
  // Reached only for a value that no case names.
  return Qt::black;
}

void DrawStateSign(QPainter& painter, const QRectF& box, ModuleStateKind kind) {
  // A 20 x 16 box gives s = 16 and a 16 x 16 square two pixels in from the box's left edge.
  const qreal s = std::min(box.width(), box.height());
  const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
  const QColor colour = StateColour(kind);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The stroke is s/8 but never thinner than 1.5, so at s = 16 it is 2.
  QPen pen(colour, std::max<qreal>(1.5, s / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // The stroked shapes sit in an inner square s/8 in from every side, 12 x 12 at s = 16, so the
  // wide round-capped pen stays inside r.
  const QRectF in = r.adjusted(s / 8, s / 8, -s / 8, -s / 8);
  switch (kind) {
    case ModuleStateKind::Current: {  // a tick
      painter.setPen(pen);
      QPainterPath tick;
      tick.moveTo(in.left(), in.center().y());
      tick.lineTo(in.left() + in.width() * 0.4, in.bottom());
      tick.lineTo(in.right(), in.top());
      painter.drawPath(tick);
      break;
    }
    case ModuleStateKind::NewerImage: {  // an arrow up
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      QPainterPath arrow;
      arrow.moveTo(in.center().x(), in.top());
      arrow.lineTo(in.right(), in.center().y());
      // The shaft is a third of the inner width and runs from the middle down; the head spans the
      // full width above it.
      arrow.lineTo(in.center().x() + in.width() / 6, in.center().y());
      arrow.lineTo(in.center().x() + in.width() / 6, in.bottom());
      arrow.lineTo(in.center().x() - in.width() / 6, in.bottom());
      arrow.lineTo(in.center().x() - in.width() / 6, in.center().y());
      arrow.lineTo(in.left(), in.center().y());
      arrow.closeSubpath();
      painter.drawPath(arrow);
      break;
    }
    case ModuleStateKind::WriteFailed:
    case ModuleStateKind::Interrupted: {  // a filled disc with a cross, or a bar for a cut write
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      painter.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
      QPen white(Qt::white, std::max<qreal>(1.5, s / 7), Qt::SolidLine, Qt::RoundCap);
      painter.setPen(white);
      // The white strokes stay within the middle 40 % of the disc.
      const QRectF c = r.adjusted(s * 0.3, s * 0.3, -s * 0.3, -s * 0.3);
      // WriteFailed gets a cross and Interrupted a single horizontal bar.
      if (kind == ModuleStateKind::WriteFailed) {
        painter.drawLine(c.topLeft(), c.bottomRight());
        painter.drawLine(c.topRight(), c.bottomLeft());
      } else {
        painter.drawLine(QPointF(c.left(), c.center().y()), QPointF(c.right(), c.center().y()));
      }
      break;
    }
    case ModuleStateKind::ChecksumBad: {  // a triangle with "!"
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      QPainterPath triangle;
      triangle.moveTo(r.center().x(), r.top() + 0.5);
      triangle.lineTo(r.right() - 0.5, r.bottom() - 0.5);
      triangle.lineTo(r.left() + 0.5, r.bottom() - 0.5);
      triangle.closeSubpath();
      painter.drawPath(triangle);
      painter.setPen(QPen(Qt::white, std::max<qreal>(1.5, s / 8), Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(r.center().x(), r.top() + s * 0.35),
                       QPointF(r.center().x(), r.top() + s * 0.65));
      painter.drawPoint(QPointF(r.center().x(), r.top() + s * 0.82));
      break;
    }
    case ModuleStateKind::NotInDebugMode: {  // a hollow ring
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(in);
      break;
    }
    case ModuleStateKind::Unknown: {  // a question mark
      QFont font = painter.font();
      font.setBold(true);
      // The question mark's pixel size is the square's side, with 6 as the smallest.
      font.setPixelSize(std::max(6, static_cast<int>(s)));
      painter.setFont(font);
      painter.setPen(colour);
      painter.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
  }
  // Puts back the pen, brush, font and render hints the caller had.
  painter.restore();
}

QIcon StateIcon(ModuleStateKind kind, int size) {
  QPixmap pixmap(size, size);
  // The transparent fill leaves only the sign opaque on the icon.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  DrawStateSign(painter, QRectF(0, 0, size, size), kind);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace tavrel
