// The modeless window shown while the VXI system is scanned.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class CScanningDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 142 };
  explicit CScanningDlg(QWidget* parent = nullptr);

  // Shows the count in decimal and repaints at once.
  void SetDeviceCount(int count);
};

}  // namespace tavrel
