#include "ui/CPasswordDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "forms/PasswordForm.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {
constexpr int kPasswordEdit = 1000;
}

CPasswordDlg::CPasswordDlg(QWidget* parent, PasswordForm& form)
    : CTemplateDialog(parent, 8, 170, 50), form_(form) {
  setWindowTitle(QStringLiteral("Tavrel - Password"));
  AddText(0, QStringLiteral("Enter password"), 7, 8, 90, 8, Qt::AlignLeft);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(ControlName(kPasswordEdit));
  edit_->setGeometry(Units().Rect(7, 20, 95, 12));
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setMaxLength(static_cast<int>(PasswordForm::kMaxLength));
  ok_ = AddButton(1, tr("OK"), 113, 7, 50, 14);
  QPushButton* cancel = AddButton(2, tr("Cancel"), 113, 24, 50, 14);
  ok_->setDefault(true);

  connect(edit_, &QLineEdit::textChanged, this, &CPasswordDlg::TakeEdit);
  connect(ok_, &QPushButton::clicked, this, &CPasswordDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  TakeEdit();
  edit_->setFocus();
}

CPasswordDlg::~CPasswordDlg() {
  // The entry is a secret: the form wipes its copy, the edit drops its own
  // (quietly: the form keeps the entry for the caller to check).
  edit_->blockSignals(true);
  edit_->clear();
}

void CPasswordDlg::TakeEdit() {
  form_.SetText(FromQt(edit_->text()));
  ok_->setEnabled(form_.OkEnabled());
}

void CPasswordDlg::accept() {
  if (!ok_->isEnabled()) return;  // Enter on an empty entry does nothing
  TakeEdit();
  QDialog::accept();
}

}  // namespace tavrel
