// What a firmware update would do to each module: the module's default
// image (the one the open-firmware dialog proposes), checked as a load
// checks it, against the version the module runs. One rule for tavrel-cli's
// updates and update and for the window's selection of such modules.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/StartupWarnings.h"

namespace tavrel {

class CTavrelApp;
struct SelectedModule;

struct UpdateChoices;

enum class UpdateAction {
  Update,          // the image is newer than what the module runs
  Downgrade,       // the module runs a later version and a downgrade was allowed
  Current,         // the module runs the image's version
  NewerInstalled,  // the module runs a later version: left alone
  NoImage,         // no default image, or not a sound load image for it (reason says)
  NotInDebugMode,  // a module of the lower list: not written
  InUse,           // another program holds its lock (181): it could not be asked
};

// "update", "downgrade", "current", "newer-installed", "no-image",
// "not-in-debug-mode", "in-use".
const char* UpdateActionName(UpdateAction action);
// Whether update writes the module.
inline bool UpdateWrites(UpdateAction action) {
  return action == UpdateAction::Update || action == UpdateAction::Downgrade;
}

struct UpdateCandidate {
  int deviceIndex = -1;
  int listPosition = -1;  // entry of the upper list; -1 for the lower list
  std::string position;   // as the lists show it
  std::string product;    // the record's name; empty without a record
  std::string serial;     // empty when not read
  std::string version;    // "2.3"; empty when not read
  std::string image;      // the default image's path; empty when none
  std::string imageVersion;
  std::uint32_t imageModel = 0;  // the image header's model ID
  // Whether the image is a later version than the module runs; none when
  // either version is unknown.
  std::optional<bool> imageNewer;
  UpdateAction action = UpdateAction::NoImage;
  std::string reason;     // why no-image, not-in-debug-mode or in-use, in words
  unsigned code = 0;      // the message of the check the image failed; 0: none
  // A maker's module of the lower list that has a record: the DEBUG command
  // (tavrel-cli debug) can switch it into its debugger, where it can be
  // updated.
  bool debuggerSwitchable = false;
};

// The candidate of one module of the upper list. The image is checked as a
// load would check it, so a refused image's message is shown. A module
// that seems current is not when a write of it did not complete
// (unfinished: the history's, see UnfinishedWritesOfHistory) or it reports
// a checksum error: it gets its image again.
UpdateCandidate UpdateCandidateOf(const CTavrelApp& app, const SelectedModule& module,
                                  const UpdateChoices& choices,
                                  const std::vector<UnfinishedWrite>& unfinished);
// The writes the history shows unfinished now.
std::vector<UnfinishedWrite> UnfinishedWritesOfHistory();

// Every module of both lists, upper list first, each in list order; what is
// shown while a module is looked at names it. A module of the lower list
// gets the version of its default image (its header only: the image is
// never sent to it there).
std::vector<UpdateCandidate> UpdateCandidates(const CTavrelApp& app, const UpdateChoices& choices);

// A new archive file for the module's present firmware in folder:
// "<product>-<serial>-<version>-<YYYYMMDDTHHMMSSZ>.LOD" (UTC; control
// characters of the product's name escaped), with "-2",
// "-3" ... before ".LOD" when that name is taken: never an existing file.
std::string UpdateArchivePath(const std::string& folder, const UpdateCandidate& candidate,
                              std::time_t now);

}  // namespace tavrel
