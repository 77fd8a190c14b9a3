// The error and warning dialog: message, code, OK.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CErrorDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 138 };
  CErrorDlg(QWidget* parent, const QString& title, unsigned code, const QString& message);
};

}  // namespace tavrel
