/*
 * Builder functions assemble each menu, and four constant bars combine them per access level.
 * MenuForLevel picks a bar by level number, and PromptIdForCommand maps an item's command to its
 * prompt string.
 */
#include "menus/MenuTable.h"

namespace tavrel {

namespace {

Menu FileMenu(const char* passwordText, unsigned passwordCommand) {
  Menu m{"&File", {}};
  // The standard level passes null and gets no password item, so its File menu holds only Exit.
  if (passwordText != nullptr) m.items.push_back({passwordText, passwordCommand, false});
  m.items.push_back({"E&xit", ID_APP_EXIT, false});
  return m;
}

Menu EditMenu() { return {"&Edit", {{"&Change Serial number && Options...", ID_CHANGE_SERIAL, true}}}; }

Menu ExecuteMenu(bool withBuild) {
  Menu m{"E&xecute",
         {{"&Archive && Load Firmware...", ID_ARCHIVE_AND_LOAD, true},
          {"&Load Firmware...", ID_LOAD_FIRMWARE, true},
          {"Archive &Firmware...", ID_ARCHIVE_FIRMWARE, true},
          {"&Restore Archived Firmware...", ID_RESTORE_FIRMWARE, true},
          {"&Checksum", ID_CHECKSUM, true},
          {"Select Modules With &Newer Firmware", ID_SELECT_NEWER_FIRMWARE, false}}};
  // Only the engineering bar asks for the build item, which goes last, after the selection item.
  if (withBuild) m.items.push_back({"&Build LOD file...", ID_BUILD_LOD_FILE, true});
  return m;
}

Menu ViewMenu() {
  return {"&View", {{"&Status Bar", ID_VIEW_STATUS_BAR, false}, {"&History...", ID_VIEW_HISTORY, false}}};
}

Menu HelpMenu() {
  return {"&Help",
          {{"&Contents...", ID_HELP_CONTENTS, false},
           {"&Search...", ID_HELP_SEARCH, false},
           {nullptr, 0, false},
           {"&About tavrel...", ID_APP_ABOUT, false}}};
}

// The first number of each bar is its resourceId. Apart from that, the bars differ only in the
// password item, whether Edit appears, and the build item.
const MenuBar kStandard{129, {FileMenu(nullptr, 0), ExecuteMenu(false), ViewMenu(), HelpMenu()}};
const MenuBar kService{
    128, {FileMenu("&Service Password...", ID_PASSWORD), EditMenu(), ExecuteMenu(false),
          ViewMenu(), HelpMenu()}};
const MenuBar kManufacturing{
    132, {FileMenu("&Manufacturing Password...", ID_PASSWORD), EditMenu(), ExecuteMenu(false),
          ViewMenu(), HelpMenu()}};
const MenuBar kEngineering{
    130, {FileMenu("&Engineering Password...", ID_ENGINEERING_PASSWORD), EditMenu(),
          ExecuteMenu(true), ViewMenu(), HelpMenu()}};

}  // namespace

const MenuBar* MenuForLevel(int level) {
  switch (level) {
    case 0: return &kStandard;
    case 1: return &kService;
    case 2: return &kManufacturing;
    case 3: return &kEngineering;
    default: return nullptr;
  }
}

unsigned PromptIdForCommand(unsigned command) {
  switch (command) {
    // A zero command, as a separator carries, gets 0, meaning no prompt.
    case 0: return 0;
    // The Search item's own identifier names an error message in the
    // string table; its prompt comes from the help finder's string.
    case ID_HELP_SEARCH: return ID_HELP_FINDER;
    default: return command;
  }
}

}  // namespace tavrel
