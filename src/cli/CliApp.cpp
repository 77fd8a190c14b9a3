/*
 * Fills the lists with no window; an unusable instance marker is reported and ends start-up.
 */
#include "cli/CliApp.h"

#include "cli/InstanceMarker.h"
#include "engine/InstrumentListRefresh.h"

namespace tavrel::cli {

bool CliApp::CreateMainWindow() {
  FillLists();
  return true;
}

bool CliApp::GoOnWithoutInstanceMarker(const std::string& problem) {
  ReportUnusableMarker(problem);
  return false;
}

}  // namespace tavrel::cli
