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

}  // namespace tavrel
