#include "operations/CommandDispatch.h"

#include "app/TavrelApp.h"
#include "operations/CommandEnabling.h"
#include "operations/MenuTable.h"

namespace tavrel {

bool RunCommand(CTavrelApp& app, unsigned command) {
  void (CTavrelApp::*handler)() = nullptr;
  switch (command) {
    case ID_ARCHIVE_AND_LOAD: handler = &CTavrelApp::OnArchiveAndLoad; break;
    case ID_LOAD_FIRMWARE: handler = &CTavrelApp::OnLoadFirmware; break;
    case ID_ARCHIVE_FIRMWARE: handler = &CTavrelApp::OnArchiveFirmware; break;
    case ID_RESTORE_FIRMWARE: handler = &CTavrelApp::OnRestoreFirmware; break;
    case ID_CHECKSUM: handler = &CTavrelApp::OnChecksum; break;
    case ID_PASSWORD:
    case ID_ENGINEERING_PASSWORD: handler = &CTavrelApp::OnPassword; break;
    case ID_BUILD_LOD_FILE: handler = &CTavrelApp::OnBuildLodFile; break;
    case ID_CHANGE_SERIAL: handler = &CTavrelApp::OnChangeSerialNumber; break;
    default: return false;
  }
  if (!IsCommandEnabled(app, command)) return false;
  (app.*handler)();
  return true;
}

}  // namespace tavrel
