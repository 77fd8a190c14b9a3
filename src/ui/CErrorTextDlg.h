// The error dialog with a second text: the instrument's event message or the
// name of a file.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CErrorTextDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 146 };
  CErrorTextDlg(QWidget* parent, const QString& title, unsigned code, const QString& message,
                const QString& receivedText);
};

}  // namespace tavrel
