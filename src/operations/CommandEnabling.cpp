/*
 * Decides whether a command may run now: it must appear in the menu bar of the app's access level.
 * Firmware commands also need a highlighted module in debug mode, Build LOD needs an accepted
 * password, and Change serial needs both.
 */
#include "operations/CommandEnabling.h"

#include "app/TavrelApp.h"
#include "operations/MenuTable.h"
#include "operations/SelectedModules.h"

namespace tavrel {

bool LevelMenuHasCommand(const CTavrelApp& app, unsigned command) {
  const MenuBar* bar = MenuForLevel(app.m_nAccessLevel);
  // No menu bar for this level, or command 0, means no command is found.
  if (bar == nullptr || command == 0) return false;
  for (const Menu& menu : bar->menus)
    for (const MenuItem& item : menu.items)
      if (item.command == command) return true;
  return false;
}

bool IsCommandEnabled(const CTavrelApp& app, unsigned command) {
  if (!LevelMenuHasCommand(app, command)) return false;
  switch (command) {
    case ID_ARCHIVE_AND_LOAD:
    case ID_LOAD_FIRMWARE:
    case ID_ARCHIVE_FIRMWARE:
    case ID_RESTORE_FIRMWARE:
    case ID_CHECKSUM:
      return AnyHighlightedInDebugMode();
    case ID_BUILD_LOD_FILE:
      return app.m_bPasswordAccepted != 0;
    case ID_CHANGE_SERIAL:
      return app.m_bPasswordAccepted != 0 && AnyHighlightedInDebugMode();
    default:
      return true;
  }
}

}  // namespace tavrel
