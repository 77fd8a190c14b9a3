#include "cli/CliApp.h"

#include "operations/InstrumentListRefresh.h"

namespace tavrel::cli {

bool CliApp::CreateMainWindow() {
  FillLists();
  return true;
}

}  // namespace tavrel::cli
