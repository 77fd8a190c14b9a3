// The main window's menus, one bar per access level, as plain data: the
// front end builds its widgets from it, the tests read it directly.
#pragma once

#include <vector>

namespace tavrel {

// Command identifiers of the menu items.
enum CommandId : unsigned {
  ID_ARCHIVE_AND_LOAD = 32778,
  ID_LOAD_FIRMWARE = 32779,
  ID_ARCHIVE_FIRMWARE = 32780,
  ID_RESTORE_FIRMWARE = 32781,
  ID_CHECKSUM = 32782,
  ID_HELP_CONTENTS = 32783,
  ID_PASSWORD = 32784,  // service and manufacturing levels share it
  ID_ENGINEERING_PASSWORD = 32786,
  ID_BUILD_LOD_FILE = 32788,
  ID_CHANGE_SERIAL = 32792,
  ID_HELP_SEARCH = 32793,
  ID_VIEW_HISTORY = 32820,
  ID_SELECT_NEWER_FIRMWARE = 32830,
  ID_APP_ABOUT = 0xE140,
  ID_APP_EXIT = 0xE141,
  ID_HELP_FINDER = 0xE143,  // only names the Search item's status-bar prompt
  ID_HELP = 0xE146,         // F1: the topic of HelpContext
  ID_VIEW_STATUS_BAR = 0xE801,
};

struct MenuItem {
  const char* text = nullptr;  // "&" marks the mnemonic, "&&" is a literal "&"
  unsigned command = 0;        // 0 for a separator
  bool grayed = false;         // grayed until the enabling rules say otherwise
  bool IsSeparator() const { return command == 0; }
};

struct Menu {
  const char* title = nullptr;
  std::vector<MenuItem> items;
};

struct MenuBar {
  unsigned resourceId = 0;
  std::vector<Menu> menus;
};

// The menu bar of an access level (0..3); nullptr for any other level.
const MenuBar* MenuForLevel(int level);

// String-table identifier of a command's status-bar prompt; 0 when it has
// none.
unsigned PromptIdForCommand(unsigned command);

}  // namespace tavrel
