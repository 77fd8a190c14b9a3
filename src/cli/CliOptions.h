// What the command line asks for, after parsing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/HistoryFilter.h"

namespace tavrel::cli {

enum class Command {
  None,
  List,
  Load,
  Archive,
  Restore,
  ArchiveLoad,
  Checksum,
  SetSerial,
  BuildLod,
  SetAccessCode,
  Info,
  History,
  Updates,
  Update,
  Debug,
  Inventory,
};

// The subcommand's name on the command line.
const char* CommandName(Command command);

// One -m POS with the answers that follow it on the command line.
struct ModuleRequest {
  std::string position;                // as the lists show it
  std::optional<std::string> file;     // -f: firmware to load, archive to write or restore
  std::optional<std::string> archive;  // -a: archive-load's archive
  std::optional<std::string> serial;   // --serial
  std::optional<std::string> options;  // --options
};

struct BuildLodRequest {
  std::string modelId;
  std::string nomenclature;
  std::string version;
  std::string hexPath;
  std::string outputPath;
  std::vector<std::pair<int, std::string>> optionBits;  // --option-bit N=TEXT
};

// updates and update: which modules, and where the images and archives are.
struct UpdateRequest {
  bool all = false;  // every module of the upper list
  bool allowDowngrade = false;
  std::string imageDir;    // empty: the firmware folder
  std::string archiveDir;  // empty: ARCHIVE below the start directory
};

// inventory: where the images are and how the report is printed.
struct InventoryRequest {
  bool csv = false;       // comma-separated values instead of the table
  std::string imageDir;   // empty: the firmware folder
};

struct CliOptions {
  int level = 0;  // 0 standard .. 3 engineering
  // -C: the start folder (TAVREL.DAT, FIRMWARE, ARCHIVE); empty: the
  // setting start_dir, else the working directory.
  std::string startDir;
  bool passwordStdin = false;
  bool yes = false;
  bool json = false;
  bool quiet = false;
  bool recover = false;  // restore: confirm recovery of modules without valid firmware
  // restore: send an archive that is not as it was written (service level)
  bool acceptChangedArchive = false;
  std::optional<std::string> signingKey;  // build-lod --sign KEY
  // Read each written image back and compare; send the archive back after a
  // failed load of archive-load. Unset: as the settings file says.
  std::optional<bool> verify;
  std::optional<bool> restoreOnFailure;
  bool dryRun = false;            // every check, nothing erased, burnt or written
  bool withoutHistory = false;    // write even when the history cannot record it
  Command command = Command::None;
  std::vector<ModuleRequest> modules;  // in command-line order
  BuildLodRequest build;
  int accessCodeLevel = 0;  // set-access-code --level
  std::vector<std::string> infoFiles;  // info FILE...
  HistoryRequest history;              // history's filters
  UpdateRequest update;                // updates' and update's choices
  InventoryRequest inventory;
};

// "standard" 0, "service" 1, "manufacturing" 2, "engineering" 3; -1 else.
int LevelFromName(const std::string& name);
const char* LevelName(int level);

// The switch that selects a level on the command line of the program
// ("-R", "-Q", "-K"; empty for standard).
const char* LevelSwitch(int level);

}  // namespace tavrel::cli
