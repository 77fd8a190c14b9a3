/*
 * Builds the hint lines shown after a start-up error, naming the setting and the settings file to
 * change.
 */
#include "app/SettingHints.h"

#include <cstring>

namespace tavrel {

std::string FirmwareFolderHint(const std::string& folder, int error, const std::string& settingsPath) {
  // The caller saves errno straight after access fails, so strerror here describes that failure.
  return folder + ": " + std::strerror(error) + ".\nThe firmware folder is the setting firmware_dir in " +
         settingsPath + "; Yes offers the firmware files of the start directory instead.";
}

std::string VisaLibraryHint(const std::vector<std::string>& tried, const std::string& setting,
                            bool fromEnvironment, const std::string& settingsPath) {
  std::string names;
  // Joins the names with ", ", so {"a","b"} gives "a, b"; an empty list shows "(none)".
  for (const auto& name : tried) names += (names.empty() ? "" : ", ") + name;
  if (names.empty()) names = "(none)";
  std::string text = "No VISA library could be loaded; tried: " + names;
  // A named setting is reported before the environment variable, which is reported before the
  // plain default names.
  if (!setting.empty())
    return text + " (the setting visa_library in " + settingsPath +
           ").\nSet visa_library to the path of the VISA library.";
  if (fromEnvironment)
    return text + " (the environment variable TAVREL_VISA_LIBRARY).\n"
                  "Set TAVREL_VISA_LIBRARY, or visa_library in " + settingsPath +
           ", to the path of the VISA library.";
  return text + ".\nSet visa_library in " + settingsPath +
         " (or the environment variable TAVREL_VISA_LIBRARY) to the path of the VISA library.";
}

}  // namespace tavrel
