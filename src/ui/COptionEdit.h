// The edit box of the option grid: Up and Down (and Tab, Shift+Tab) move it
// from row to row instead of leaving it.
#pragma once

#include <QLineEdit>
#include <functional>

namespace tavrel {

class COptionEdit : public QLineEdit {
  Q_OBJECT

 public:
  enum { ID = 23456 };
  explicit COptionEdit(QWidget* parent);

  // Called with +1 (Down, Tab) or -1 (Up, Shift+Tab).
  void SetRowMover(std::function<void(int)> mover) { mover_ = std::move(mover); }

 protected:
  bool event(QEvent* event) override;

 private:
  std::function<void(int)> mover_;
};

}  // namespace tavrel
