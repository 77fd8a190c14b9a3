// One of the two instrument lists: tab-separated lines drawn at the view's
// tab stops, each carrying the device index of its module.
#pragma once

#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

namespace tavrel {

class CDeviceListBox : public QListWidget {
  Q_OBJECT

 public:
  // multiSelect: a click toggles an entry (the upper list); otherwise one
  // entry at a time.
  CDeviceListBox(QWidget* parent, bool multiSelect);

  void SetTabStops(const QList<qreal>& pixels);
  const QList<qreal>& TabStops() const { return tabStops_; }

  void AddLine(const std::string& text, int deviceIndex);
  int DeviceIndex(int row) const;
  // Rows highlighted now, in list order.
  std::vector<int> SelectedRows() const;

  // Width of a tab-separated line drawn at the tab stops, margins included
  // (and of its state column when it has words there).
  int LineWidth(const QString& line, const QString& stateWords = {}) const;

  // The state column after the Parts' columns: where it starts (pixels from
  // the text's left edge; 0: none), and each row's sign, words and tooltip.
  void SetStateColumn(int left);
  int StateColumnLeft() const { return stateLeft_; }
  void SetRowState(int row, int kind, const QString& words, const QString& tip);
  // The row's ModuleStateKind as an int; -1: none shown.
  int RowStateKind(int row) const;
  QString RowStateWords(int row) const;
  static constexpr int kStateKindRole = Qt::UserRole + 1;
  static constexpr int kStateWordsRole = Qt::UserRole + 2;
  // The width of a state sign and the gap after it.
  int StateSignWidth() const;
  // The height at which the list shows every line (and the horizontal
  // scroll bar when the lines are wider than the list).
  int HeightForAllLines() const;
  // The height at which the list shows this many rows with the horizontal
  // scroll bar below them.
  int HeightForRows(int rows) const;

  // Left edge of the text inside the list, in the list's coordinates, so a
  // heading above it can line up.
  int TextLeft() const;

  // Called whenever the list receives the keyboard focus.
  void SetFocusObserver(std::function<void(CDeviceListBox*)> observer);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  int RowHeight() const;

  QList<qreal> tabStops_;
  int stateLeft_ = 0;
  std::function<void(CDeviceListBox*)> focusObserver_;
};

// The margin between an entry's edge and its text.
constexpr int kListTextMargin = 2;

}  // namespace tavrel
