// The lines that follow a start-up message when a setting is the likely
// cause: which setting, in which file, and what was found.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

// After "<folder> not found or unreadable!  Continue?": why, and that
// firmware_dir in the settings file names the folder.
std::string FirmwareFolderHint(const std::string& folder, int error, const std::string& settingsPath);

// After "Unable to open resource manager session" when no VISA library
// loaded: what was tried and where the choice is made (the setting
// visa_library, else TAVREL_VISA_LIBRARY, else the usual names).
std::string VisaLibraryHint(const std::vector<std::string>& tried, const std::string& setting,
                            bool fromEnvironment, const std::string& settingsPath);

}  // namespace tavrel
