// The main window disabled for the length of a scope (so that no command
// can start while a wait dispatches keyboard messages), then given back the
// enabled state it had before.
#pragma once

#include "port/UiPort.h"

namespace tavrel {

class ScopedMainWindowDisabled {
 public:
  ScopedMainWindowDisabled() : wasEnabled_(Ui().IsMainWindowEnabled()) { Ui().EnableMainWindow(false); }
  ~ScopedMainWindowDisabled() { Ui().EnableMainWindow(wasEnabled_); }
  ScopedMainWindowDisabled(const ScopedMainWindowDisabled&) = delete;
  ScopedMainWindowDisabled& operator=(const ScopedMainWindowDisabled&) = delete;

 private:
  bool wasEnabled_;
};

}  // namespace tavrel
