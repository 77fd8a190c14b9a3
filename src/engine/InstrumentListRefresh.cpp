#include "engine/InstrumentListRefresh.h"

#include "app/TavrelApp.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "engine/InstrumentLists.h"
#include "port/ScanningDlg.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"

namespace tavrel {

void FillLists() { Ui().ShowInstrumentLists(BuildInstrumentLines(g_DevArray, g_DataBase)); }

void RefreshInstrumentLists() {
  if (theApp().m_bIsVilk) return;
  Ui().SetCurrentModule({});  // a rescan concerns no one module
  // The lower list names devices by index: it must not outlive the array's
  // contents.
  Ui().ClearUnsupportedList();
  g_DevArray.Clear();
  {
    ScopedWaitCursor waitCursor;
    CScanningDlg dialog;
    dialog.SetDeviceCount(0);
    g_DevArray.Scan(dialog);
  }
  FillLists();
}

}  // namespace tavrel
