#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/InstrumentSession.h"
#include "cli/ListOutput.h"
#include "cli/Runs.h"

namespace tavrel::cli {

int RunList(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;
  // The lines the core filled the lists with at start-up.
  const InstrumentLines& lines = port.Lines();
  if (o.json) {
    report.update(ListsAsJson(lines));
  } else {
    // The lists are what was asked for: printed even with --quiet.
    std::cout << ListsAsText(lines) << std::flush;
  }
  return 0;
}

}  // namespace tavrel::cli
