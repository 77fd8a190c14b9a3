// The build information dialog of Build LOD file, bound to its form: the
// form holds the texts and the rules, the dialog only its widgets.
#pragma once

#include "ui/CTemplateDialog.h"

class QLineEdit;
class QPushButton;

namespace tavrel {

class BuildLodForm;

class CBuildInfoDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 137 };
  CBuildInfoDlg(QWidget* parent, BuildLodForm& form);

  QLineEdit* Edit(int id) const;

 public slots:
  void accept() override;

 protected:
  int HelpTopicForF1() const override;

 private:
  QLineEdit* AddEdit(int id, int x, int y, int width);
  // Takes every edit into the form and enables OK by its rule.
  void TakeEdits();
  // Shows the form's texts again (after a file choice).
  void ShowForm();

  BuildLodForm& form_;
  QPushButton* ok_ = nullptr;
  bool showing_ = false;
};

}  // namespace tavrel
