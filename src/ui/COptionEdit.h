// The edit box of the option grid: Up and Down (and Tab, Shift+Tab) move it
// from row to row instead of leaving it; Page Up and Page Down scroll.
#pragma once

#include <QLineEdit>
#include <functional>

namespace tavrel {

class COptionEdit : public QLineEdit {
  Q_OBJECT

 public:
  enum { ID = 23456 };
  explicit COptionEdit(QWidget* parent);

  // Called with +1 (Down, Tab) or -1 (Up, Shift+Tab); true when the edit
  // box moved or the rows scrolled.
  void SetRowMover(std::function<bool(int)> mover) { mover_ = std::move(mover); }
  // Called with +1 (Page Down) or -1 (Page Up).
  void SetPager(std::function<void(int)> pager) { pager_ = std::move(pager); }
  // Called with +1 (Tab) or -1 (Shift+Tab) when the edit box is already on
  // the last (first) description: the focus leaves the grid.
  void SetLeaver(std::function<void(int)> leaver) { leaver_ = std::move(leaver); }

 protected:
  bool event(QEvent* event) override;

 private:
  std::function<bool(int)> mover_;
  std::function<void(int)> pager_;
  std::function<void(int)> leaver_;
};

}  // namespace tavrel
