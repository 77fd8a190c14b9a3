// The window of the scanning dialog (the core's CScanningDlg opens and closes
// it through the port): shown while the VXI system is scanned.
#pragma once

#include "ui/CTemplateDialog.h"

namespace tavrel {

class ScanningWindow : public CTemplateDialog {
  Q_OBJECT

 public:
  enum { IDD = 142 };
  explicit ScanningWindow(QWidget* parent = nullptr);

  // Shows the count in decimal and repaints at once.
  void SetDeviceCount(int count);
};

}  // namespace tavrel
