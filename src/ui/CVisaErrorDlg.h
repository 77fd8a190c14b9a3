// The error dialog of a failed VISA call: message, location and VISA status
// text, code, OK.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CVisaErrorDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 143 };
  CVisaErrorDlg(QWidget* parent, const QString& title, unsigned code, const QString& message,
                const QString& visaText);
};

}  // namespace tavrel
