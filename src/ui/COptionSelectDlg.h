// The option check boxes: one box per option bit that the firmware file
// labels, top to bottom in bit order; the dialog is as tall as its boxes.
#pragma once

#include <array>

#include "ui/CTemplateDialog.h"

class QCheckBox;

namespace tavrel {

class OptionSelectForm;

class COptionSelectDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 150 };
  static constexpr int kBoxes = 16;

  COptionSelectDlg(QWidget* parent, OptionSelectForm& form);

  // Box k from the top ("Check0" to "Check15").
  QCheckBox* Box(int k) const { return boxes_.at(static_cast<std::size_t>(k)); }

 public slots:
  void accept() override;

 private:
  OptionSelectForm& form_;
  std::array<QCheckBox*, kBoxes> boxes_{};
};

}  // namespace tavrel
