#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/ListOutput.h"
#include "cli/Runs.h"
#include "modules/DevArray.h"

namespace tavrel::cli {

int RunList(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  // The lists show what the scan found also without the database; the
  // exit status still says that start-up did not go as it should.
  InstrumentSession session(o, port, InstrumentSession::WithoutDataBase::GoOn);
  if (const int status = session.Start(); status != 0) return status;
  // The lines the core filled the lists with at start-up.
  const InstrumentLines& lines = port.Lines();
  if (o.json) {
    report.update(ListsAsJson(lines, &g_DevArray));
  } else {
    // The lists are what was asked for: printed even with --quiet.
    std::cout << ListsAsText(lines) << std::flush;
  }
  return session.DataBaseMissing() ? kExitStartupEnded : kExitComplete;
}

}  // namespace tavrel::cli
