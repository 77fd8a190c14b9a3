/*
 * Lists tab-separated lines, each item holding its device index under Qt::UserRole and an optional
 * state kind and state words under two further roles. A delegate paints the style's background,
 * tinted by the state kind, then draws the text itself at the list's tab stops. When a state
 * column is set, it also draws a state sign and the state words there. LineWidth measures a line
 * the way the delegate lays it out. The delegate's sizeHint and the height helpers use it to
 * decide on horizontal scrolling and on how tall the list must be.
 */
#include "ui/CDeviceListBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <QStyledItemDelegate>
#include <QTextOption>

#include "ui/ModuleStateLook.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {

// Draws an entry's background as the style does and its text with the
// list's tab stops.
class TabbedLineDelegate : public QStyledItemDelegate {
 public:
  explicit TabbedLineDelegate(CDeviceListBox* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style then draws only the background, selection and focus, not the text. The text is
    // drawn below with the list's tab stops.
    item.text.clear();
    const QVariant kindData = index.data(CDeviceListBox::kStateKindRole);
    // A row with no kind gets -1: no tint, no sign and no words.
    const int kind = kindData.isValid() ? kindData.toInt() : -1;
    if (kind >= 0) {
      const QColor tint = StateTint(static_cast<ModuleStateKind>(kind));
      // An invalid tint leaves the style's own background.
      if (tint.isValid()) item.backgroundBrush = tint;
    }
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    // Saved and restored so the pen and font set here don't carry over to the next item painted.
    painter->save();
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText
                                                       : QPalette::Text));
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    // The same stops LineWidth measures with, so the painted columns match the widths reported.
    textOption.setTabArray(list_->TabStops());
    painter->setFont(item.font);
    painter->drawText(QRectF(item.rect.adjusted(kListTextMargin, 0, 0, 0)), text, textOption);
    // The sign is drawn only when a state column is set and the row has a kind.
    if (kind >= 0 && list_->StateColumnLeft() > 0) {
      const int left = item.rect.left() + kListTextMargin + list_->StateColumnLeft();
      // Example: a 20-pixel row gives a 16-pixel square sign; an 8-pixel row gives max(6, 4) = 6.
      const int side = std::max(6, item.rect.height() - 4);
      const QRectF sign(left, item.rect.center().y() - side / 2.0 + 0.5, side, side);
      DrawStateSign(*painter, sign, static_cast<ModuleStateKind>(kind));
      // The rectangle is shifted so the words start at left + StateSignWidth() in item
      // coordinates, just past the sign and its gap.
      painter->drawText(QRectF(item.rect.adjusted(left + list_->StateSignWidth() - item.rect.left(),
                                                  0, 0, 0)),
                        index.data(CDeviceListBox::kStateWordsRole).toString(), textOption);
    }
    painter->restore();
  }

  // As wide as the line at the list's tab stops, so that columns too narrow
  // for it give a horizontal scroll bar.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The base height is kept; the width is that of the whole laid-out line, state words included.
    size.setWidth(list_->LineWidth(index.data().toString(),
                                   index.data(CDeviceListBox::kStateWordsRole).toString()));
    return size;
  }

 private:
  CDeviceListBox* list_;
};

}  // namespace

CDeviceListBox::CDeviceListBox(QWidget* parent, bool multiSelect) : QListWidget(parent) {
  setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection
                               : QAbstractItemView::SingleSelection);
  // Always shown, which is why HeightForAllLines subtracts its width from the viewport.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFocusPolicy(Qt::StrongFocus);
  setItemDelegate(new TabbedLineDelegate(this));
}

void CDeviceListBox::SetTabStops(const QList<qreal>& pixels) {
  tabStops_ = pixels;
  viewport()->update();
}

void CDeviceListBox::AddLine(const std::string& text, int deviceIndex) {
  auto* item = new QListWidgetItem(ToQt(text), this);
  // DeviceIndex reads this back.
  item->setData(Qt::UserRole, deviceIndex);
}

int CDeviceListBox::DeviceIndex(int row) const {
  const QListWidgetItem* entry = item(row);
  // A row that doesn't exist gives -1.
  return entry ? entry->data(Qt::UserRole).toInt() : -1;
}

std::vector<int> CDeviceListBox::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < count(); ++row)
    if (item(row)->isSelected()) rows.push_back(row);
  return rows;
}

void CDeviceListBox::SetStateColumn(int left) {
  stateLeft_ = left;
  viewport()->update();
}

int CDeviceListBox::StateSignWidth() const {
  return fontMetrics().height() + fontMetrics().horizontalAdvance(QLatin1Char(' '));
}

void CDeviceListBox::SetRowState(int row, int kind, const QString& words, const QString& tip) {
  QListWidgetItem* entry = item(row);
  if (entry == nullptr) return;
  // A negative kind is stored as an invalid QVariant, which the delegate and RowStateKind both
  // read as none.
  entry->setData(kStateKindRole, kind >= 0 ? QVariant(kind) : QVariant());
  entry->setData(kStateWordsRole, words);
  entry->setToolTip(tip);
}

int CDeviceListBox::RowStateKind(int row) const {
  const QListWidgetItem* entry = item(row);
  const QVariant kind = entry ? entry->data(kStateKindRole) : QVariant();
  return kind.isValid() ? kind.toInt() : -1;
}

QString CDeviceListBox::RowStateWords(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(kStateWordsRole).toString() : QString();
}

int CDeviceListBox::LineWidth(const QString& line, const QString& stateWords) const {
  const QStringList columns = line.split(QLatin1Char('\t'));
  const QFontMetrics fm(font());
  int width = 0;
  for (int k = 0; k < columns.size(); ++k) {
    // Empty columns add no width, but a later column still uses its own tab stop.
    if (columns[k].isEmpty()) continue;
    // Column k starts at tab stop k-1; past the last stop, after the text.
    const int start = k == 0 ? 0
                      : k - 1 < tabStops_.size() ? static_cast<int>(tabStops_[k - 1])
                                                 : width;
    // Example: with stops {100} and "AB\tCDE", column 0 reaches the advance of AB and column 1
    // reaches 100 plus the advance of CDE. A third column would start at that width, right after
    // the text.
    width = std::max(width, start + fm.horizontalAdvance(columns[k]));
  }
  if (stateLeft_ > 0 && !stateWords.isEmpty())
    width = std::max(width, stateLeft_ + StateSignWidth() + fm.horizontalAdvance(stateWords));
  // One margin on each side of the text.
  return width + 2 * kListTextMargin;
}

int CDeviceListBox::RowHeight() const {
  // Taken from the first row's size hint; an empty list uses the font height alone.
  return std::max(count() > 0 ? sizeHintForRow(0) : 0, fontMetrics().height());
}

int CDeviceListBox::HeightForRows(int rows) const {
  // Always reserves the horizontal scroll bar's height, whether or not the lines need it.
  return rows * RowHeight() + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int CDeviceListBox::HeightForAllLines() const {
  // An empty list is still sized for one row.
  const int rows = std::max(1, count());
  const int rowHeight = RowHeight();
  int lineWidth = 0;
  for (int row = 0; row < count(); ++row)
    lineWidth = std::max(lineWidth, LineWidth(item(row)->text(), RowStateWords(row)));
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int viewportWidth = width() - 2 * frameWidth() - scrollBar;
  // The horizontal bar is counted only when the widest line exceeds the viewport. The viewport
  // width already excludes the always-shown vertical bar.
  const int below = lineWidth > viewportWidth ? scrollBar : 0;
  return rows * rowHeight + 2 * frameWidth() + below;
}

int CDeviceListBox::TextLeft() const { return frameWidth() + kListTextMargin; }

void CDeviceListBox::SetFocusObserver(std::function<void(CDeviceListBox*)> observer) {
  focusObserver_ = std::move(observer);
}

void CDeviceListBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // Called after the base class has handled the focus, so the list already has it.
  if (focusObserver_) focusObserver_(this);
}

}  // namespace tavrel
