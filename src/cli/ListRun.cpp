#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/InstrumentSession.h"
#include "cli/ListOutput.h"
#include "cli/Runs.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"

namespace tavrel::cli {

int RunList(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;
  const InstrumentLines lines = BuildInstrumentLines(g_DevArray, g_DataBase);
  if (o.json) {
    report.update(ListsAsJson(lines));
  } else {
    // The lists are what was asked for: printed even with --quiet.
    std::cout << ListsAsText(lines) << std::flush;
  }
  return 0;
}

}  // namespace tavrel::cli
