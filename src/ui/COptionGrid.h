// The two-column grid of the option strings editor: bit numbers and their
// descriptions, ten rows visible, edited through one edit box that moves
// from row to row. The rules live in the grid model; this widget paints it
// and hands it keys, clicks and scroll-bar actions.
#pragma once

#include <QWidget>

class QScrollBar;

namespace tavrel {

class COptionEdit;
class OptionGridModel;

class COptionGrid : public QWidget {
  Q_OBJECT

 public:
  enum { ID = 1234 };
  COptionGrid(QWidget* parent, OptionGridModel& model);

  COptionEdit* Edit() const { return edit_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  // Moves the edit box by one row (+1 down, -1 up), scrolling at the ends;
  // false when it stood on the last (first) description already.
  bool MoveRow(int direction);
  // Page Down (+1) or Page Up (-1), as the scroll bar's page actions.
  void Page(int direction);
  // Stores the edit box's text into its description.
  void SaveEdit();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnScrollAction(int action);
  // Puts the edit box where the model says and shows its text.
  void FollowModel();
  int CellsRight() const;  // right edge of the cells, left of the scroll bar

  OptionGridModel& model_;
  COptionEdit* edit_;
  QScrollBar* scrollBar_;
};

}  // namespace tavrel
