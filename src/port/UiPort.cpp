#include "port/UiPort.h"

#include <cstdio>
#include <cstdlib>

namespace tavrel {

namespace {
UiPort* g_port = nullptr;
}

UiPort& Ui() {
  if (g_port == nullptr) {
    // A front end always installs its port first; reaching here is a bug.
    std::fputs("tavrel: no user-interface port installed\n", stderr);
    std::abort();
  }
  return *g_port;
}

void SetUiPort(UiPort* port) { g_port = port; }

const char* ModuleOutcomeName(ModuleOutcome outcome) {
  switch (outcome) {
    case ModuleOutcome::Complete: return "complete";
    case ModuleOutcome::Failed: return "failed";
    case ModuleOutcome::Skipped: return "skipped";
  }
  return "skipped";
}

}  // namespace tavrel
