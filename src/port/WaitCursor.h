// The wait cursor for the length of a scope: shown on construction, taken
// away on every way out.
#pragma once

#include "port/UiPort.h"

namespace tavrel {

class ScopedWaitCursor {
 public:
  ScopedWaitCursor() { Ui().BeginWaitCursor(); }
  ~ScopedWaitCursor() { Ui().EndWaitCursor(); }
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

}  // namespace tavrel
