/*
 * Decides whether a command may run, from the menu of the application's access level, whether the
 * password was accepted and whether any target is in debug mode. Also names the access levels for
 * the status bar and for the message shown once a code is accepted.
 */
#include "engine/CommandEnabling.h"

#include "app/TavrelApp.h"
#include "menus/MenuTable.h"
#include "engine/SelectedModules.h"

namespace tavrel {

bool LevelMenuHasCommand(const CTavrelApp& app, unsigned command) {
  const MenuBar* bar = MenuForLevel(app.m_nAccessLevel);
  // Identifier 0 is refused outright, even when a menu item carries it.
  if (bar == nullptr || command == 0) return false;
  for (const Menu& menu : bar->menus)
    for (const MenuItem& item : menu.items)
      if (item.command == command) return true;
  return false;
}

bool IsCommandEnabled(const CTavrelApp& app, unsigned command, const std::vector<int>& targets) {
  if (!LevelMenuHasCommand(app, command)) return false;
  // Reached only for commands the level's menu holds. The default branch enables every such
  // command not listed, the password commands among them.
  switch (command) {
    case ID_ARCHIVE_AND_LOAD:
    case ID_LOAD_FIRMWARE:
    case ID_ARCHIVE_FIRMWARE:
    case ID_RESTORE_FIRMWARE:
    case ID_CHECKSUM:
      return AnyInDebugMode(targets);
    case ID_BUILD_LOD_FILE:
      return app.m_bPasswordAccepted != 0;
    case ID_CHANGE_SERIAL:
      return app.m_bPasswordAccepted != 0 && AnyInDebugMode(targets);
    default:
      return true;
  }
}

namespace {

// Only levels 0 to 3 have names; any other level gives nullptr, which both text functions turn
// into an empty string.
const char* LevelName(int level) {
  switch (level) {
    case 0: return "Standard";
    case 1: return "Service";
    case 2: return "Manufacturing";
    case 3: return "Engineering";
    default: return nullptr;
  }
}

}  // namespace

std::string AccessLevelText(int level, bool unlocked) {
  const char* name = LevelName(level);
  if (name == nullptr) return {};
  // The standard level has no code: nothing to lock.
  if (level == 0) return std::string(name) + " access";
  return std::string(name) + " access: " + (unlocked ? "unlocked" : "locked");
}

std::string AccessCodeAcceptedText(int level) {
  const char* name = LevelName(level);
  // Level 0 has no code to accept, so it also gives an empty string. Level 1 gives "Access code
  // accepted: Service commands unlocked."
  if (name == nullptr || level == 0) return {};
  return std::string("Access code accepted: ") + name + " commands unlocked.";
}

}  // namespace tavrel
