// updates: what update would do to each module, changing nothing. The exit
// status says whether some module would be written, or could not be asked,
// so a script can ask.
#include <algorithm>
#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/Runs.h"
#include "cli/UpdateRows.h"
#include "engine/UpdateChoices.h"

namespace tavrel::cli {

int RunUpdates(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;
  const std::vector<UpdateCandidate> rows = UpdateCandidates(session.App(), UpdateChoicesOf(o));
  const auto writes = std::count_if(rows.begin(), rows.end(), [](const UpdateCandidate& c) {
    return UpdateWrites(c.action);
  });
  // A module another program holds may need an update as well as not.
  const auto inUse = std::count_if(rows.begin(), rows.end(), [](const UpdateCandidate& c) {
    return c.action == UpdateAction::InUse;
  });
  if (o.json) {
    nlohmann::json modules = nlohmann::json::array();
    for (const UpdateCandidate& c : rows) modules.push_back(CandidateJson(c));
    report["modules"] = std::move(modules);
    report["updates"] = writes;
  } else {
    // The rows are what was asked for: printed even with --quiet.
    std::cout << CandidatesText(rows) << std::flush;
  }
  return writes > 0 || inUse > 0 ? kExitNotComplete : kExitComplete;
}

}  // namespace tavrel::cli
