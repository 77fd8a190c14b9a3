// The file dialogs of the firmware commands: their titles, folders, default
// names, filter and flags, and asking the user through the port.
#pragma once

#include <optional>
#include <string>

#include "port/UiPort.h"

namespace tavrel {

struct SelectedModule;

enum class CommandFile {
  SaveArchive,   // Archive, and the archive half of Archive and load
  OpenFirmware,  // Load, and the load half of Archive and load
  OpenArchive,   // Restore
};

// The dialog's parameters; nothing when the filter string is missing
// (error 147 shown).
std::optional<FileDialogRequest> CommandFileRequest(CommandFile use, const SelectedModule& module);

// The module's firmware base name + ".LOD", "*.LOD" without a record.
std::string DefaultFileName(const SelectedModule& module);

// The module's own image in folder, named as it is there (found
// case-insensitively); nothing when the module has no record or the folder
// holds no such file. What the open-firmware dialog proposes.
std::optional<std::string> DefaultImageIn(const std::string& folder, const SelectedModule& module);

struct FileChoice {
  enum class Outcome { Chosen, Cancelled, Failed } outcome = Outcome::Cancelled;
  std::string path;
};

// Shows the dialog. Failed: the command must end (its message was shown).
// retry: asked again because the last answer was refused.
FileChoice AskForCommandFile(CommandFile use, const SelectedModule& module, bool retry = false);

}  // namespace tavrel
