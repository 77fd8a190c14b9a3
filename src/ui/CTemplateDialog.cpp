/*
 * Base for fixed-size dialogs laid out in dialog units: the constructor sets a dialog font of the
 * given point size, and units_ turns each control's unit rectangle into pixels. Controls get their
 * numeric id as object name, so Control and ControlText find them among the direct children.
 * GrowToFit and InsertLineBelow make room by pushing down every direct child below a line and
 * growing the fixed height by the same amount. Showing or retitling fits the window to its title,
 * and F1 opens the current help topic.
 */
#include "ui/CTemplateDialog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "port/UiPort.h"
#include "report/HelpTopics.h"
#include "ui/TitleFit.h"

namespace tavrel {

// Control looks children up by this name, so each id should be used once per dialog.
QString ControlName(int id) { return QString::number(id); }

CTemplateDialog::CTemplateDialog(QWidget* parent, int pointSize, int widthUnits,
                                 int heightUnits)
    : QDialog(parent), units_(DialogFont(pointSize)) {
  setFont(DialogFont(pointSize));
  // No help button in the title bar; F1 is handled in keyPressEvent.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Fixed size: the dialog's size changes only through the later setFixedSize calls.
  setFixedSize(units_.Size(widthUnits, heightUnits));
}

QWidget* CTemplateDialog::Control(int id) const {
  return findChild<QWidget*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

QString CTemplateDialog::ControlText(int id) const {
  // Labels first, then push buttons; any other control, or an id with no control, gives an empty
  // string.
  if (auto* label = qobject_cast<QLabel*>(Control(id))) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(Control(id))) return button->text();
  return {};
}

QLabel* CTemplateDialog::AddText(int id, const QString& text, int x, int y, int width,
                                 int height, Qt::Alignment alignment) {
  auto* label = new QLabel(text, this);
  // Id 0 leaves the label unnamed, so Control cannot find it.
  if (id != 0) label->setObjectName(ControlName(id));
  label->setAlignment(alignment | Qt::AlignTop);
  // Word wrap makes heightForWidth meaningful, which GrowToFit relies on.
  label->setWordWrap(true);
  label->setGeometry(units_.Rect(x, y, width, height));
  return label;
}

QPushButton* CTemplateDialog::AddButton(int id, const QString& text, int x, int y, int width,
                                        int height) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(ControlName(id));
  button->setGeometry(units_.Rect(x, y, width, height));
  return button;
}

QFrame* CTemplateDialog::AddFrame(int id, int x, int y, int width, int height) {
  auto* frame = new QFrame(this);
  frame->setObjectName(ControlName(id));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setGeometry(units_.Rect(x, y, width, height));
  return frame;
}

void CTemplateDialog::GrowToFit(QLabel* text) {
  // The height the wrapped text needs at the label's current width; no growth when it already
  // fits.
  const int needed = text->heightForWidth(text->width());
  const int extra = needed - text->height();
  if (extra <= 0) return;
  const int bottom = text->geometry().bottom();
  // Controls whose top lies below the label's bottom move down by the extra; those beside the
  // label stay.
  for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (control != text && control->geometry().top() > bottom)
      control->move(control->x(), control->y() + extra);
  }
  text->resize(text->width(), needed);
  setFixedSize(width(), height() + extra);
}

QLabel* CTemplateDialog::InsertLineBelow(QWidget* above, int id, const QString& text) {
  const int bottom = above->geometry().bottom();
  // The new line is one text height plus 2 vertical units tall, and everything below moves down by
  // that.
  const int extra = fontMetrics().height() + units_.Y(2);
  for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (control->geometry().top() > bottom) control->move(control->x(), control->y() + extra);
  }
  auto* label = new QLabel(text, this);
  if (id != 0) label->setObjectName(ControlName(id));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Placed right under the given control, at its left and width.
  label->setGeometry(above->x(), bottom + 1, above->width(), extra);
  // Needed because a child created after its dialog is visible stays hidden until shown.
  label->show();
  setFixedSize(width(), height() + extra);
  return label;
}

void CTemplateDialog::setVisible(bool visible) {
  // Before the base class places the dialog, so it is centred at its width.
  if (visible) FitWindowToTitle(this);
  QDialog::setVisible(visible);
}

void CTemplateDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A hidden dialog is not refitted here; setVisible fits it when it is shown.
  if (event->type() == QEvent::WindowTitleChange && isVisible()) FitWindowToTitle(this);
}

void CTemplateDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    Ui().ShowHelpTopic(HelpTopicForF1());
    return;
  }
  QDialog::keyPressEvent(event);
}

// F1 opens the application's current help topic.
int CTemplateDialog::HelpTopicForF1() const { return CurrentHelpTopic(); }

}  // namespace tavrel
