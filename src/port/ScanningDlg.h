// The modeless dialog shown while a scan runs ("Tavrel - Scanning"): open
// for the life of the object, closed on every way out.
#pragma once

#include "port/UiPort.h"

namespace tavrel {

class CScanningDlg {
 public:
  CScanningDlg() { Ui().OpenScanningDialog(); }
  ~CScanningDlg() { Ui().CloseScanningDialog(); }
  CScanningDlg(const CScanningDlg&) = delete;
  CScanningDlg& operator=(const CScanningDlg&) = delete;

  // Shows the number of devices taken so far.
  void SetDeviceCount(int count) { Ui().SetScanningCount(count); }
};

}  // namespace tavrel
