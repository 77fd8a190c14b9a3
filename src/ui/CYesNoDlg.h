// The question box of the firmware commands. exec() returns 6 for Yes, 7 for
// No and 2 when closed with Escape. Y and N answer too.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CYesNoDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 139 };
  CYesNoDlg(QWidget* parent, const QString& text);

  // Escape and the close box end the dialog as Cancel.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tavrel
