// The option strings editor of Build LOD file: the grid of the sixteen
// option descriptions with OK and Cancel.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class COptionGrid;
class OptionGridModel;

class COptionStringsDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 148 };
  COptionStringsDlg(QWidget* parent, OptionGridModel& model);

  COptionGrid* Grid() const { return grid_; }

 public slots:
  void accept() override;
  void reject() override;

 private:
  COptionGrid* grid_;
};

}  // namespace tavrel
