// The "Serial number & Option Word" dialog, bound to its form: the form
// holds the texts and the rules (caption, when OK and the check-box button
// are enabled, whether the option group shows, what OK parses), the dialog
// only its widgets.
#pragma once

#include "ui/CTemplateDialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tavrel {

class SerialOptionForm;

class CSerialOptionDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 147 };
  // The form has been opened by the caller.
  CSerialOptionDlg(QWidget* parent, SerialOptionForm& form);

  QLineEdit* SerialEdit() const { return serial_; }
  QLineEdit* OptionEdit() const { return option_; }

 public slots:
  void accept() override;
  void reject() override;

 private:
  void TakeEdits();
  void ShowForm();
  void OpenOptionCheckBoxes();
  // No option word: the option controls go, the buttons move up to the top
  // of the group box and the dialog loses the same height.
  void HideOptionGroup();

  SerialOptionForm& form_;
  QLineEdit* serial_ = nullptr;
  QGroupBox* group_ = nullptr;
  QLineEdit* option_ = nullptr;
  QPushButton* checkBoxes_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool showing_ = false;
};

}  // namespace tavrel
