// The question box of the firmware commands. exec() returns 6 for Yes, 7 for
// No and 2 when closed with Escape. Y and N answer too.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CYesNoDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // The buttons' control IDs (their object names), and what exec() returns:
  // the button pressed, or kClosed for Escape.
  static constexpr int kYesButton = 6;
  static constexpr int kNoButton = 7;
  static constexpr int kClosed = 2;

  enum { IDD = 139 };
  CYesNoDlg(QWidget* parent, const QString& text);

  // Escape and the close box end the dialog as Cancel.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tavrel
