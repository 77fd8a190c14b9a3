/*
 * Paints the two-column option grid from its model and hands the model the widget's keys, clicks,
 * wheel turns and scroll-bar actions. Each input handler follows one order: it stores the edit
 * box's text into the model, asks the model to move, scroll or click, then calls FollowModel to
 * put the edit box and slider where the model now says, and repaints when the model reports a
 * change. The model holds all row state. The single edit box sits over the current row, and its
 * text is saved whenever it loses the focus.
 */
#include "ui/COptionGrid.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "forms/OptionGridModel.h"
#include "ui/COptionEdit.h"
#include "ui/DialogUnits.h"
#include "ui/QtText.h"

namespace tavrel {

COptionGrid::COptionGrid(QWidget* parent, OptionGridModel& model)
    : QWidget(parent), model_(model) {
  setObjectName(QString::number(ID));
  setFocusPolicy(Qt::StrongFocus);
  // Given before any geometry, so that LabelColumnWidth, RowHeight and EditTop are already known
  // when FollowModel runs at the end of the constructor.
  model_.SetCharMetrics(WidestCharWidth(font()), QFontMetrics(font()).height());

  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  // The slider's value is the first visible row, which FollowModel sets, so its range ends at the
  // last row that can stand first.
  scrollBar_->setRange(0, OptionGridModel::kLastFirstRow);
  scrollBar_->setPageStep(1);
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &COptionGrid::OnScrollAction);
  connect(scrollBar_, &QScrollBar::sliderReleased, this, [this] {
    // The typed text and the model's focus-lost handling come before the jump, so the row being
    // left keeps its edit.
    SaveEdit();
    if (model_.Scroll(OptionGridModel::ScrollAction::ThumbReleased, scrollBar_->value())) update();
    FollowModel();
  });

  edit_ = new COptionEdit(this);
  edit_->SetRowMover([this](int direction) { return MoveRow(direction); });
  edit_->SetPager([this](int direction) { Page(direction); });
  connect(edit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.SetEditText(FromQt(text)); });
  // Lets eventFilter see the edit box's FocusOut.
  edit_->installEventFilter(this);
  FollowModel();
}

// Uses the same width that resizeEvent gives the scroll bar.
int COptionGrid::CellsRight() const { return width() - scrollBar_->sizeHint().width(); }

void COptionGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int barWidth = scrollBar_->sizeHint().width();
  scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
  FollowModel();
}

void COptionGrid::SaveEdit() {
  model_.SetEditText(FromQt(edit_->text()));
  model_.OnEditFocusLost();
}

void COptionGrid::FollowModel() {
  // The +1 puts the box right of the divider line, which paintEvent draws at x = labelWidth.
  const int left = model_.LabelColumnWidth() + 1;
  edit_->setGeometry(left, model_.EditTop(model_.CurrentRow()), CellsRight() - left,
                     model_.RowHeight());
  // Set only on a difference, since setText resets the cursor and the undo history of text the
  // model already holds.
  if (edit_->text() != ToQt(model_.EditText())) edit_->setText(ToQt(model_.EditText()));
  scrollBar_->setSliderPosition(model_.FirstVisibleRow());
}

bool COptionGrid::MoveRow(int direction) {
  // The row being left keeps its text. When the model does not move, nothing is redrawn and the
  // false lets COptionEdit pass Tab on to its leaver.
  model_.SetEditText(FromQt(edit_->text()));
  const bool moved = direction > 0 ? model_.NextRow() : model_.PreviousRow();
  if (!moved) return false;
  FollowModel();
  update();
  return true;
}

void COptionGrid::Page(int direction) {
  OnScrollAction(direction > 0 ? QAbstractSlider::SliderPageStepAdd
                               : QAbstractSlider::SliderPageStepSub);
}

void COptionGrid::OnScrollAction(int action) {
  using Action = OptionGridModel::ScrollAction;
  Action mapped = Action::Other;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: mapped = Action::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: mapped = Action::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: mapped = Action::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: mapped = Action::PageDown; break;
    // Home and End on the bar scroll by a page, not to the ends.
    case QAbstractSlider::SliderToMinimum: mapped = Action::PageUp; break;
    case QAbstractSlider::SliderToMaximum: mapped = Action::PageDown; break;
    default: return;  // dragging: the rows follow when the box is released
  }
  model_.SetEditText(FromQt(edit_->text()));
  const bool scrolled = model_.Scroll(mapped);
  // Follows even without a scroll, since the model may change the current row or its text.
  FollowModel();
  if (scrolled) update();
}

void COptionGrid::wheelEvent(QWheelEvent* event) {
  // One notch is 120 eighths of a degree: a delta of 240 gives two LineUp steps. Deltas under 120
  // give zero steps and scroll nothing.
  const int steps = event->angleDelta().y() / 120;
  for (int i = 0; i < std::abs(steps); ++i)
    OnScrollAction(steps > 0 ? QAbstractSlider::SliderSingleStepSub
                             : QAbstractSlider::SliderSingleStepAdd);
  event->accept();
}

void COptionGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  model_.SetEditText(FromQt(edit_->text()));
  if (model_.ClickAt(static_cast<int>(event->position().y()))) {
    FollowModel();
    update();
  }
  // The focus goes to the edit box even when the click hits no row.
  edit_->setFocus(Qt::MouseFocusReason);
}

bool COptionGrid::eventFilter(QObject* watched, QEvent* event) {
  // Whatever the edit box held is kept when it loses the focus.
  if (watched == edit_ && event->type() == QEvent::FocusOut) SaveEdit();
  // The event still reaches the edit box.
  return QWidget::eventFilter(watched, event);
}

void COptionGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus reaching the grid is passed on to the edit box, after the model has been told.
  model_.OnGridFocus();
  FollowModel();
  edit_->show();
  edit_->setFocus(Qt::OtherFocusReason);
}

void COptionGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int right = CellsRight();
  const int labelWidth = model_.LabelColumnWidth();
  const int row = model_.RowHeight();
  const QColor face = palette().color(QPalette::Button);
  p.fillRect(QRect(0, 0, right, height()), Qt::white);
  p.fillRect(QRect(0, 0, labelWidth + 1, height()), face);
  p.fillRect(QRect(0, 0, right, row), face);

  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(labelWidth, 0, labelWidth, height());
  // The lines fall under each data row: with a row of 16 pixels, the first is at 32, under the row
  // that starts at 16.
  for (int k = 0; k < OptionGridModel::kRowCount; ++k)
    p.drawLine(0, (k + 2) * row, right, (k + 2) * row);

  const int charWidth = WidestCharWidth(font());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(0, 0, labelWidth, row), Qt::AlignCenter | Qt::TextSingleLine,
             QStringLiteral("Bit"));
  p.drawText(QRect(labelWidth + charWidth + 1, 0, right, row),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QStringLiteral("Description of Option"));
  for (int i = 0; i < OptionGridModel::kVisibleRows; ++i) {
    const int n = model_.FirstVisibleRow() + i;
    // Row i of the screen starts one row below the heading. With first visible row 3, screen row 0
    // shows model row 3.
    const int top = (i + 1) * row;
    p.drawText(QRect(0, top, labelWidth, row), Qt::AlignCenter | Qt::TextSingleLine,
               ToQt(model_.Label(n)));
    p.drawText(QRect(labelWidth + 1, top, right - labelWidth - 1, row),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               ToQt(model_.GetOptionString(n)));
  }
  p.setPen(palette().color(QPalette::Dark));
  // The -1 keeps the right and bottom edges of the border inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tavrel
