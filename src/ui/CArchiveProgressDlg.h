// The modeless window shown while a module's firmware is read into an
// archive file. F1 opens the help topic of the archive read.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CArchiveProgressDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 144 };
  CArchiveProgressDlg(QWidget* parent, const QString& title);

  // Shows the count in decimal and repaints at once.
  void SetBlockCount(int blocks);

 protected:
  int HelpTopicForF1() const override;
};

}  // namespace tavrel
