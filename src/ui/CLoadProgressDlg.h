// The modeless, always-on-top window shown while firmware is sent to a
// module: a bar painted inside a frame, the percentage and what is going on.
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

  // The bar as last painted, in dialog coordinates (empty before any).
  QRect BarRect() const;
  QColor BarColour() const { return barColour_; }

  // 0x00BBGGRR, as the core writes colours.
  static QColor FromColorRef(unsigned colorRef);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor barColour_;
  double fraction_ = -1.0;  // nothing drawn yet
};

}  // namespace tavrel
