/*
 * Maps a menu command identifier to its handler and runs that handler only when IsCommandEnabled
 * allows it. Both password identifiers run the same handler.
 */
#include "operations/CommandDispatch.h"

#include "app/TavrelApp.h"
#include "operations/CommandEnabling.h"
#include "operations/Commands.h"
#include "operations/MenuTable.h"

namespace tavrel {

bool RunCommand(CTavrelApp& app, unsigned command) {
  void (*handler)(CTavrelApp&) = nullptr;
  switch (command) {
    case ID_ARCHIVE_AND_LOAD: handler = &OnArchiveAndLoad; break;
    case ID_LOAD_FIRMWARE: handler = &OnLoadFirmware; break;
    case ID_ARCHIVE_FIRMWARE: handler = &OnArchiveFirmware; break;
    case ID_RESTORE_FIRMWARE: handler = &OnRestoreFirmware; break;
    case ID_CHECKSUM: handler = &OnChecksum; break;
    case ID_PASSWORD:
    case ID_ENGINEERING_PASSWORD: handler = &OnPassword; break;
    case ID_BUILD_LOD_FILE: handler = &OnBuildLodFile; break;
    case ID_CHANGE_SERIAL: handler = &OnChangeSerialNumber; break;
    // Unknown identifiers return false before the enabling check.
    default: return false;
  }
  // The check comes after the lookup, so a known but disabled command also returns false.
  if (!IsCommandEnabled(app, command)) return false;
  handler(app);
  return true;
}

}  // namespace tavrel
