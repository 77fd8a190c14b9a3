#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/LodFileInfo.h"
#include "cli/Runs.h"

namespace tavrel::cli {

// Only files are read: no start-up, no settings, no instance marker, so it
// can run beside the window or another tavrel-cli.
int RunInfo(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  bool allSound = true;
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& path : o.infoFiles) {
    const LodFileInfo info = InspectLodFile(path, port);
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
