// The modeless window, above the main window, shown while firmware is sent to a
// module: a bar painted inside a frame, the percentage, what is going on and
// the warning not to switch the mainframe off. A burn cannot be cancelled:
// Esc and the close button do nothing.
#pragma once

#include <QColor>

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CLoadProgressDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 145 };
  CLoadProgressDlg(const QString& title, QColor barColour, const QString& activity);

  // percentText goes into the percentage field; fraction (0..1) of the frame
  // is filled with the bar colour. Values outside 0..1 draw no bar.
  void SetPercent(const QString& percentText, double fraction);
  // The transfer has stopped (its error is being shown): the activity text
  // no longer says that it goes on.
  void ShowStopped();

  // The bar as last painted, in dialog coordinates (empty before any).
  QRect BarRect() const;
  QColor BarColour() const { return barColour_; }

  // 0x00BBGGRR, as the core writes colours.

 public slots:
  void reject() override {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QColor barColour_;
  double fraction_ = -1.0;  // nothing drawn yet
};

}  // namespace tavrel
