/*
 * Turns module summaries into a drawn rack. ShowModules fills frames_ (the sorted frame numbers,
 * one row each) and modules_ (one Slot per placed module) and keeps current_ only while its module
 * is still shown. All geometry comes from the font height through FrameRowHeight, FrameTop and
 * SlotRect. paintEvent, mouse clicks and tooltips all find slots through those same rectangles, so
 * a change to the layout changes where clicks and tooltips land.
 */
#include "ui/RackPicture.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <set>

#include "ui/ModuleStateLook.h"
#include "ui/QtText.h"
#include "values/Position.h"

namespace tavrel {

namespace {

// Gap around the picture and between frame rows, in pixels.
constexpr int kMargin = 6;

}  // namespace

RackPicture::RackPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("rackPicture"));
  setMouseTracking(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The main frame is drawn even before ShowModules is first called.
  frames_ = {0};
}

void RackPicture::ShowModules(const std::map<int, ModuleSummary>& summaries) {
  // A set starts with frame 0 and sorts and merges the frame numbers, so each frame gets one row
  // in ascending order.
  std::set<int> frames{0};
  modules_.clear();
  for (const auto& [index, s] : summaries) {
    // Summaries with no frame or with a slot outside 0..12 are neither drawn nor clickable.
    if (s.frame < 0 || s.slot < 0 || s.slot >= kSlots) continue;
    frames.insert(s.frame);
    Slot slot;
    slot.frame = s.frame;
    slot.slot = s.slot;
    slot.deviceIndex = index;
    slot.name = s.product.empty() ? QStringLiteral("?") : ToQt(s.product);
    slot.kind = s.state.kind;
    slot.tip = ToQt(s.where) + QStringLiteral(" ") + ToQt(s.product) + QStringLiteral("\n") +
               ToQt(s.state.words) + QStringLiteral(": ") + ToQt(s.state.detail);
    modules_.push_back(slot);
  }
  frames_.assign(frames.begin(), frames.end());
  // current_ falls back to -1 when its device index is no longer among the drawn modules.
  if (std::none_of(modules_.begin(), modules_.end(),
                   [this](const Slot& s) { return s.deviceIndex == current_; }))
    current_ = -1;
  // The number of frames sets the height hint, so the layout must be asked again.
  updateGeometry();
  update();
}

void RackPicture::SetCurrent(int deviceIndex) {
  current_ = deviceIndex;
  update();
}

// With a font height of 13 a row is 91 pixels tall.
int RackPicture::FrameRowHeight() const {
  // A title line, then slots tall enough for a short name written upwards.
  return fontMetrics().height() * 7;
}

// Row 1 with a font height of 13 starts at 6 + 1 * (91 + 6) = 103.
int RackPicture::FrameTop(int frameRow) const {
  return kMargin + frameRow * (FrameRowHeight() + kMargin);
}

// With a font height of 13 this is 13 * 26 + 12 = 350 wide; the height covers every frame row and
// its margin.
QSize RackPicture::sizeHint() const {
  const int h = FrameTop(static_cast<int>(frames_.size()));
  return {kSlots * fontMetrics().height() * 2 + 2 * kMargin, h};
}

QSize RackPicture::minimumSizeHint() const {
  // A slot no narrower than a line of text (its name is written upwards).
  return {kSlots * (fontMetrics().height() + 4) + 2 * kMargin, sizeHint().height()};
}

QRect RackPicture::SlotRect(int frame, int slot) const {
  const auto it = std::find(frames_.begin(), frames_.end(), frame);
  // An empty rectangle contains no point, so DeviceAt and the tooltips pass over it.
  if (it == frames_.end() || slot < 0 || slot >= kSlots) return {};
  const int row = static_cast<int>(it - frames_.begin());
  const int title = fontMetrics().height() + 2;
  const int top = FrameTop(row) + title;
  // Integer division: at 350 pixels wide each slot is (350 - 12) / 13 = 26 wide, so slot 3 starts
  // at x = 84 and is 24 wide. The leftover pixels stay at the right.
  const int width = (this->width() - 2 * kMargin) / kSlots;
  return QRect(kMargin + slot * width, top, width - 2, FrameRowHeight() - title - 2);
}

int RackPicture::DeviceAt(const QPoint& point) const {
  // If two modules share a place, the first in modules_ takes the click, just as it is the one
  // painted.
  for (const Slot& s : modules_)
    if (SlotRect(s.frame, s.slot).contains(point)) return s.deviceIndex;
  return -1;
}

void RackPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QColor line = palette().color(QPalette::Mid);
  for (std::size_t row = 0; row < frames_.size(); ++row) {
    const int frame = frames_[row];
    const int top = FrameTop(static_cast<int>(row));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(kMargin, top, width() - 2 * kMargin, fontMetrics().height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     ToQt(FrameName(frame)) + (frame == 0 ? QStringLiteral(" (main frame)")
                                                          : QStringLiteral(" (expansion frame)")));
    for (int slot = 0; slot < kSlots; ++slot) {
      const QRect r = SlotRect(frame, slot);
      const auto module = std::find_if(modules_.begin(), modules_.end(), [&](const Slot& s) {
        return s.frame == frame && s.slot == slot;
      });
      // A slot is only called "controller" when no module is listed at slot 0.
      if (module == modules_.end()) {
        // Empty, or the slot-0 controller, which is no module of ours.
        painter.setPen(QPen(line, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(line);
        painter.save();
        // Rotating by -90 degrees about the centre makes the text run upwards, so the text
        // rectangle takes the slot's height as its width.
        painter.translate(r.center());
        painter.rotate(-90);
        painter.drawText(QRect(-r.height() / 2, -r.width() / 2, r.height(), r.width()),
                         Qt::AlignCenter, slot == 0 ? QStringLiteral("controller") : QStringLiteral("empty"));
        painter.restore();
      } else {
        const QColor tint = StateTint(module->kind);
        painter.setPen(QPen(palette().color(QPalette::Dark), 1));
        painter.setBrush(tint.isValid() ? tint : palette().color(QPalette::Base));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        // The state sign is one text line square, narrowed to fit inside the slot.
        const int side = std::min(r.width() - 4, fontMetrics().height());
        DrawStateSign(painter, QRectF(r.center().x() - side / 2.0, r.bottom() - side - 3, side, side),
                      module->kind);
        painter.setPen(palette().color(QPalette::Text));
        painter.save();
        // The name is centred in the part of the slot above the sign.
        painter.translate(r.center().x(), r.top() + (r.height() - side - 4) / 2);
        painter.rotate(-90);
        // The name is cut with an ellipsis to the height left over by the sign and the margins.
        const int room = r.height() - side - 8;
        painter.drawText(QRect(-room / 2, -r.width() / 2, room, r.width()), Qt::AlignCenter,
                         fontMetrics().elidedText(module->name, Qt::ElideRight, room));
        painter.restore();
        // The highlight is drawn last, so it stays on top of the fill and the name.
        if (module->deviceIndex == current_) {
          painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(r.adjusted(1, 1, -2, -2));
        }
      }
      painter.setPen(palette().color(QPalette::WindowText));
    }
  }
}

void RackPicture::mousePressEvent(QMouseEvent* event) {
  const int device = DeviceAt(event->position().toPoint());
  // Clicks on empty slots, the controller or outside any slot change nothing.
  if (device < 0) return;
  // current_ is set before the signal, so receivers already read the new Current().
  SetCurrent(device);
  emit ModuleClicked(device);
}

bool RackPicture::event(QEvent* event) {
  // Tooltip events are always consumed. Over an empty place any tooltip still showing is hidden,
  // so no stale tip stays up.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint at = help->pos();
    for (const Slot& s : modules_) {
      if (SlotRect(s.frame, s.slot).contains(at)) {
        QToolTip::showText(help->globalPos(), s.tip, this);
        return true;
      }
    }
    QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace tavrel
