/*
 * Builds the file dialog settings for the firmware commands and shows the dialog through the UI
 * port. CommandFileRequest fills a FileDialogRequest from the selected module and the CommandFile
 * use: title, filter from the string table, default name, start folder and flags.
 * AskForCommandFile adds the retry flag and turns the dialog's answer into Chosen, Cancelled or
 * Failed. DefaultFileName and DefaultImageIn derive the proposed name from the module's record.
 */
#include "engine/CommandFileDialogs.h"

#include <unistd.h>

#include "modules/ModuleRecord.h"
#include "engine/SelectedModules.h"
#include "platform/Folders.h"
#include "platform/PathLookup.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"
#include "values/EscapedText.h"

namespace tavrel {

namespace {

// Falls back to "." when getcwd fails, for instance for a path longer than the 4096-byte buffer,
// so the later lookup still has a folder to search.
std::string CurrentDirectory() {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

// Multi-frame modules say frame/slot and others slot; saving at position "Slot 4" gives "Save
// slot: Slot 4 as ...".
std::string Title(CommandFile use, const SelectedModule& module) {
  const bool save = use == CommandFile::SaveArchive;
  if (module.multiFrame)
    return std::string(save ? "Save frame/slot: " : "Load frame/slot: ") + module.PositionText() +
           (save ? " as ..." : " from ...");
  return std::string(save ? "Save slot: " : "Load slot: ") + module.PositionText() +
         (save ? " as ..." : " from ...");
}

}  // namespace

// A module without a record, or whose record gives no nomenclature, gets the wildcard "*.LOD",
// which the callers treat as no particular name.
std::string DefaultFileName(const SelectedModule& module) {
  const char* base = module.record != nullptr ? module.record->Nomenclature() : nullptr;
  return std::string(base != nullptr ? base : "*") + ".LOD";
}

std::optional<std::string> DefaultImageIn(const std::string& folder, const SelectedModule& module) {
  const std::string name = DefaultFileName(module);
  // The wildcard means there was no record, so there is no image of the module's own to look for.
  if (name == "*.LOD") return std::nullopt;
  // Matching ignores letter case, so what comes back is the name as spelled in the folder, checked
  // for existence next.
  std::string inFolder = ResolveCaseInsensitive(folder, name);
  if (::access(inFolder.c_str(), F_OK) != 0) return std::nullopt;
  return inFolder;
}

std::optional<FileDialogRequest> CommandFileRequest(CommandFile use,
                                                    const SelectedModule& module) {
  const char* filter = LoadStringText(IDS_FILTER_LOD);
  // Without the filter string no dialog is built: the error is shown here, and AskForCommandFile
  // turns the empty result into Failed.
  if (filter == nullptr) {
    ShowError(kErrFilterMissing);
    return std::nullopt;
  }
  FileDialogRequest r;
  r.filters = FileFiltersFromTable(filter);
  r.defaultExt = "LOD";
  r.title = Title(use, module);
  r.deviceIndex = module.deviceIndex;
  r.defaultName = DefaultFileName(module);
  // Saving writes a new archive: the dialog starts in ARCHIVE under the start directory, asks
  // before overwriting and needs an existing, writable path.
  if (use == CommandFile::SaveArchive) {
    // A new file's name: a control character of the product's name stays
    // out of it.
    r.defaultName = EscapedText(r.defaultName);
    r.mode = FileDialogMode::Save;
    r.initialDir = ResolveCaseInsensitive(g_szStartDir, "ARCHIVE");
    r.overwritePrompt = true;
    r.pathMustExist = true;
    r.mustBeWritable = true;
    return r;
  }
  // Both open uses, firmware and archive, need an existing file.
  r.mode = FileDialogMode::Open;
  r.pathMustExist = true;
  r.fileMustExist = true;
  if (use == CommandFile::OpenArchive) {
    r.initialDir = ResolveCaseInsensitive(g_szStartDir, "ARCHIVE");
    return r;
  }
  r.initialDir = g_szFirmwareDir;
  // The module's own image in the folder the dialog opens, named as it is
  // there; else as before, where the process stands.
  if (const std::optional<std::string> inFolder = DefaultImageIn(g_szFirmwareDir, module)) {
    // Keeps what follows the last '/', the name as spelled on disk; with no '/' npos + 1 wraps to
    // 0 and the whole string stays.
    r.defaultName = inFolder->substr(inFolder->find_last_of('/') + 1);
    return r;
  }
  // Otherwise the record's name stays only if such a file exists in the working directory; else
  // the wildcard "*.LOD" is proposed.
  const std::string found = ResolveCaseInsensitive(CurrentDirectory(), r.defaultName);
  if (::access(found.c_str(), F_OK) != 0) r.defaultName = "*.LOD";
  return r;
}

FileChoice AskForCommandFile(CommandFile use, const SelectedModule& module, bool retry) {
  std::optional<FileDialogRequest> request = CommandFileRequest(use, module);
  // Failed only when the request could not be built, its message already shown; a dialog closed
  // without a path is Cancelled.
  if (!request) return {FileChoice::Outcome::Failed, {}};
  request->retry = retry;
  std::optional<std::string> path = Ui().ChooseFile(*request);
  if (!path) return {FileChoice::Outcome::Cancelled, {}};
  return {FileChoice::Outcome::Chosen, std::move(*path)};
}

}  // namespace tavrel
