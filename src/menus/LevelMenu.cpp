/*
 * Looks up the bar for the level and hands it to the caller's install function, reporting failures
 * without stopping the program.
 */
#include "menus/LevelMenu.h"

#include "menus/MenuTable.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

bool InstallMenuForLevel(int level, const std::function<bool(const MenuBar&)>& install) {
  const MenuBar* bar = MenuForLevel(level);
  if (bar == nullptr) {
    ShowError(kErrInternal);
    return true;
  }
  if (!install(*bar)) ShowError(kErrMenuNotLoaded);
  return true;
}

}  // namespace tavrel
