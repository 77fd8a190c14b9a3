#include <iostream>
#include <sstream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/LodFileInfo.h"
#include "cli/Runs.h"
#include "platform/RegularFile.h"
#include "platform/Settings.h"

namespace tavrel::cli {

namespace {

// The trusted-keys folder in force, read without a word: info says nothing
// about the settings, only about the files.
std::string TrustedKeysDirInForce() {
  std::ostringstream unsaid;
  return LoadSettingsInForce(SettingsPath(), SystemSettingsPath(), unsaid).trustedKeysDir;
}

}  // namespace

// Only files are read: no start-up, no instance marker, so it can run
// beside the window or another tavrel-cli; of the settings only the
// trusted-keys folder.
int RunInfo(const CliOptions& o, ConsolePort& /*port*/, nlohmann::json& report) {
  bool allSound = true;
  const std::string trustedKeys = TrustedKeysDirInForce();
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& path : o.infoFiles) {
    LodFileInfo info = InspectLodFile(path);
    if (OpenRegularFile(path)) info.signature = CheckImageSignature(path, trustedKeys);
    allSound = allSound && info.code == 0;
    if (o.json)
      files.push_back(LodFileInfoJson(info));
    else if (!o.quiet)
      std::cout << LodFileInfoText(info) << std::flush;
  }
  if (o.json) report["files"] = std::move(files);
  return allSound ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli
