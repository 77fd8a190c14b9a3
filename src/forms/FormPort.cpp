#include "forms/FormPort.h"

#include <cstdio>
#include <cstdlib>

namespace tavrel {

namespace {
FormPort* g_forms = nullptr;
}

FormPort& Forms() {
  if (g_forms == nullptr) {
    // A front end that runs form dialogs installs its port first; reaching
    // here is a bug.
    std::fputs("tavrel: no form port installed\n", stderr);
    std::abort();
  }
  return *g_forms;
}

void SetFormPort(FormPort* port) { g_forms = port; }

}  // namespace tavrel
