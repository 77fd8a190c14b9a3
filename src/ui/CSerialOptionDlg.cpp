/*
 * Builds the serial-number and option-word dialog on the template dialog's unit grid and keeps its
 * widgets in step with a SerialOptionForm, which holds the texts and decides what is enabled.
 * ShowForm writes the form's texts into the edits with showing_ set, so the textChanged signals
 * this causes are ignored by TakeEdits. Edits the user types go back to the form through
 * TakeEdits, which then re-asks the form whether OK is enabled. The check-box button runs a
 * separate editor on the same form and re-reads it afterwards. OK closes only if the form accepts;
 * Cancel always tells the form before closing.
 */
#include "ui/CSerialOptionDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "forms/OptionCheckBoxes.h"
#include "forms/SerialOptionForm.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {
// Ids double as object names through ControlName, which is how HideOptionGroup finds the numeric
// label through Control(kNumericLabel).
constexpr int kSerialEdit = 1019, kOptionEdit = 1020, kCheckBoxes = 1023, kGroup = 1024,
              kNumericLabel = 1025;
// The buttons sit 62 dialog units below the group's top; that gap is what HideOptionGroup takes
// off the dialog when the group is hidden.
constexpr int kGroupTop = 28, kButtonTop = 90;
}  // namespace

CSerialOptionDlg::CSerialOptionDlg(QWidget* parent, SerialOptionForm& form)
    : CTemplateDialog(parent, 8, 186, 112), form_(form) {
  setWindowTitle(QStringLiteral("Serial number & Option Word"));
  AddText(0, QStringLiteral("Serial number"), 10, 11, 55, 8, Qt::AlignLeft);
  serial_ = new QLineEdit(this);
  serial_->setObjectName(ControlName(kSerialEdit));
  serial_->setGeometry(Units().Rect(70, 9, 60, 12));
  serial_->setMaxLength(static_cast<int>(SerialOptionForm::kSerialTextMax));

  group_ = new QGroupBox(QStringLiteral("Option Word Value"), this);
  group_->setObjectName(ControlName(kGroup));
  group_->setGeometry(Units().Rect(7, kGroupTop, 172, 52));
  AddText(kNumericLabel, QStringLiteral("Numeric Value:"), 16, 46, 52, 8, Qt::AlignLeft);
  option_ = new QLineEdit(this);
  option_->setObjectName(ControlName(kOptionEdit));
  option_->setGeometry(Units().Rect(70, 44, 60, 12));
  checkBoxes_ = AddButton(kCheckBoxes, QStringLiteral("Option Check Boxes"), 16, 61, 80, 14);

  ok_ = AddButton(1, tr("OK"), 38, kButtonTop, 50, 14);
  cancel_ = AddButton(2, tr("Cancel"), 98, kButtonTop, 50, 14);
  ok_->setDefault(true);

  // Opening: the form's caption and texts; OK and the check-box button as
  // it says (OK's opening rule is its own, not the quick checks').
  setWindowTitle(ToQt(form_.Caption()));
  // Filled before the textChanged connections below exist, so this first fill cannot reach
  // TakeEdits at all.
  ShowForm();
  ok_->setEnabled(form_.OkEnabled());
  if (!form_.OptionGroupVisible()) HideOptionGroup();

  connect(serial_, &QLineEdit::textChanged, this, &CSerialOptionDlg::TakeEdits);
  connect(option_, &QLineEdit::textChanged, this, &CSerialOptionDlg::TakeEdits);
  connect(checkBoxes_, &QPushButton::clicked, this, &CSerialOptionDlg::OpenOptionCheckBoxes);
  connect(ok_, &QPushButton::clicked, this, &CSerialOptionDlg::accept);
  connect(cancel_, &QPushButton::clicked, this, &CSerialOptionDlg::reject);
  serial_->setFocus();
}

void CSerialOptionDlg::ShowForm() {
  // Without this flag, setting the serial text would fire TakeEdits while the option edit still
  // held its old text, and that old text would be written back into the form.
  showing_ = true;
  serial_->setText(ToQt(form_.SerialText()));
  option_->setText(ToQt(form_.OptionText()));
  showing_ = false;
  checkBoxes_->setEnabled(form_.OptionButtonEnabled());
}

void CSerialOptionDlg::TakeEdits() {
  if (showing_) return;
  form_.SetSerialText(FromQt(serial_->text()));
  form_.SetOptionText(FromQt(option_->text()));
  ok_->setEnabled(form_.OkEnabled());
}

void CSerialOptionDlg::HideOptionGroup() {
  for (QWidget* control : {static_cast<QWidget*>(group_), Control(kNumericLabel),
                           static_cast<QWidget*>(option_), static_cast<QWidget*>(checkBoxes_)})
    control->hide();
  // Measured in pixels before anything moves: OK's distance below the group top is exactly what
  // the buttons rise and the dialog shrinks by.
  const int shift = ok_->y() - group_->y();
  ok_->move(ok_->x(), group_->y());
  cancel_->move(cancel_->x(), group_->y());
  setFixedSize(width(), height() - shift);
}

void CSerialOptionDlg::OpenOptionCheckBoxes() {
  RunOptionCheckBoxes(form_);
  // The check-box editor can change the form's option text, so the edits, the check-box button and
  // OK are all refreshed from the form.
  ShowForm();
  ok_->setEnabled(form_.OkEnabled());
}

void CSerialOptionDlg::accept() {
  if (!ok_->isEnabled()) return;  // Enter while OK is off does nothing
  // A text that does not parse has been reported; the dialog stays open.
  if (form_.Accept()) QDialog::accept();
}

void CSerialOptionDlg::reject() {
  form_.Cancel();
  QDialog::reject();
}

}  // namespace tavrel
