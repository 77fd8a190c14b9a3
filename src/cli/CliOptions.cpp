/*
 * Maps each subcommand to its command-line name, and access levels 0 to 3 to their names and
 * selecting switches through two tables indexed by level.
 */
#include "cli/CliOptions.h"

namespace tavrel::cli {

namespace {

// Both tables are indexed by level and must keep the same order, so a level found by name selects
// the matching switch.
constexpr const char* kLevelNames[] = {"standard", "service", "manufacturing", "engineering"};
constexpr const char* kLevelSwitches[] = {"", "-R", "-Q", "-K"};

}  // namespace

const char* CommandName(Command command) {
  switch (command) {
    case Command::None: return "";
    case Command::List: return "list";
    case Command::Load: return "load";
    case Command::Archive: return "archive";
    case Command::Restore: return "restore";
    case Command::ArchiveLoad: return "archive-load";
    case Command::Checksum: return "checksum";
    case Command::SetSerial: return "set-serial";
    case Command::BuildLod: return "build-lod";
    case Command::SetAccessCode: return "set-access-code";
    case Command::Info: return "info";
    case Command::History: return "history";
    case Command::Updates: return "updates";
    case Command::Update: return "update";
    case Command::Debug: return "debug";
    case Command::Inventory: return "inventory";
  }
  // Reached only for a value outside the listed enumerators, such as an integer cast to Command.
  return "";
}

int LevelFromName(const std::string& name) {
  // Exact, case-sensitive comparison: "Service" does not match and yields -1.
  for (int level = 0; level < 4; ++level)
    if (name == kLevelNames[level]) return level;
  return -1;
}

// A level out of range, such as -1 from LevelFromName, gives an empty string instead of reading
// past the table.
const char* LevelName(int level) { return level >= 0 && level < 4 ? kLevelNames[level] : ""; }

const char* LevelSwitch(int level) { return level >= 0 && level < 4 ? kLevelSwitches[level] : ""; }

}  // namespace tavrel::cli
