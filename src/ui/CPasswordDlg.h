// The password dialog of the password commands, bound to its form: the
// masked entry of at most eight characters, OK only while it holds text.
#pragma once

#include "ui/CTemplateDialog.h"

class QLineEdit;
class QPushButton;

namespace tavrel {

class PasswordForm;

class CPasswordDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 136 };
  // The form has been opened by the caller; the dialog starts empty.
  CPasswordDlg(QWidget* parent, PasswordForm& form);
  ~CPasswordDlg() override;

  QLineEdit* Edit() const { return edit_; }

 public slots:
  void accept() override;

 private:
  void TakeEdit();

  PasswordForm& form_;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace tavrel
