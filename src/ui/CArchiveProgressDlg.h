// The modeless window shown while a module's firmware is read into an
// archive file. F1 opens the help topic of the archive read. Cancel (also
// Esc and the title bar's close button) asks the read to stop at the next
// block; the read then reports that it was interrupted and writes no
// archive.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CArchiveProgressDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 144 };
  static constexpr int kCancelId = 2;
  CArchiveProgressDlg(QWidget* parent, const QString& title);

  // Shows the count in decimal and repaints at once.
  void SetBlockCount(int blocks);
  // Whether Cancel was pressed (the button is then disabled).
  bool CancelRequested() const { return cancelled_; }

 public slots:
  // Asks the read to stop; the window stays until the read has stopped.
  void reject() override;

 protected:
  int HelpTopicForF1() const override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool cancelled_ = false;
};

}  // namespace tavrel
