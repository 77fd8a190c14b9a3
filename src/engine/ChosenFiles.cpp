/*
 * Remembers the archive and firmware paths one run has chosen, and reopens the file dialog while a
 * new choice names the same file as one of them.
 */
#include "engine/ChosenFiles.h"

#include <algorithm>

#include "platform/FileIdentity.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

namespace {

// Paths are compared with IsSameFile, not as strings, so two spellings of one file match.
bool AnySame(const std::vector<std::string>& paths, const std::string& path) {
  return std::any_of(paths.begin(), paths.end(),
                     [&](const std::string& p) { return IsSameFile(p, path); });
}
}  // namespace

bool ChosenFiles::Clashes(CommandFile use, const std::string& path) const {
  // An archive to save may be neither an earlier archive nor a firmware file. A firmware file to
  // open may not be an earlier archive.
  if (use == CommandFile::SaveArchive) return AnySame(archives_, path) || AnySame(firmware_, path);
  if (use == CommandFile::OpenFirmware) return AnySame(archives_, path);
  return false;  // an archive to restore is only read
}

FileChoice ChosenFiles::Ask(CommandFile use, const SelectedModule& module) {
  // retry is false for the first dialog and true for every reopening after a clash.
  for (bool retry = false;; retry = true) {
    FileChoice choice = AskForCommandFile(use, module, retry);
    if (choice.outcome != FileChoice::Outcome::Chosen) return choice;
    if (Clashes(use, choice.path)) {
      ShowFileError(kErrFileInUse, choice.path, 0);
      continue;
    }
    // Only accepted paths are remembered; a cancelled or failed dialog returns above and records
    // nothing.
    if (use == CommandFile::SaveArchive) archives_.push_back(choice.path);
    if (use == CommandFile::OpenFirmware) firmware_.push_back(choice.path);
    return choice;
  }
}

}  // namespace tavrel
