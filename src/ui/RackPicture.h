// The mainframe(s) drawn as a rack beside the lists: each frame a row of
// its slots, each slot its module's name and state sign, empty slots drawn
// empty. A click on a module's slot puts that module in hand.
#pragma once

#include <QWidget>
#include <map>
#include <vector>

#include "engine/ModuleSummaries.h"

namespace tavrel {

class RackPicture : public QWidget {
  Q_OBJECT

 public:
  explicit RackPicture(QWidget* parent);

  // The modules to draw, by device index; the frames are those they sit in
  // (the main frame always).
  void ShowModules(const std::map<int, ModuleSummary>& summaries);
  // The module drawn as in hand; -1: none.
  void SetCurrent(int deviceIndex);
  int Current() const { return current_; }

  // Where the slot of a place is drawn (an empty rectangle when the frame
  // is not drawn), for the tests and the tooltips.
  QRect SlotRect(int frame, int slot) const;
  // The device index of the module drawn at a point; -1: none.
  int DeviceAt(const QPoint& point) const;

  // Slots a frame is drawn with: 0 (the controller) to 12.
  static constexpr int kSlots = 13;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void ModuleClicked(int deviceIndex);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Slot {
    int frame = 0;
    int slot = 0;
    int deviceIndex = -1;
    QString name;   // the product, or the position without a record
    QString tip;
    ModuleStateKind kind = ModuleStateKind::Current;
  };
  int FrameRowHeight() const;
  int FrameTop(int frameRow) const;

  std::vector<int> frames_;  // frame numbers, in order
  std::vector<Slot> modules_;
  int current_ = -1;
};

}  // namespace tavrel
