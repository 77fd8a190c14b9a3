// The main window disabled for the length of a scope (so that no command
// can start while a wait dispatches keyboard messages), then given back the
// enabled state it had before. A window that is already disabled is left
// alone: nested scopes toggle nothing.
#pragma once

#include "port/UiPort.h"

namespace tavrel {

class ScopedMainWindowDisabled {
 public:
  ScopedMainWindowDisabled() : wasEnabled_(Ui().IsMainWindowEnabled()) {
    if (wasEnabled_) Ui().EnableMainWindow(false);
  }
  ~ScopedMainWindowDisabled() {
    if (wasEnabled_) Ui().EnableMainWindow(true);
  }
  ScopedMainWindowDisabled(const ScopedMainWindowDisabled&) = delete;
  ScopedMainWindowDisabled& operator=(const ScopedMainWindowDisabled&) = delete;

 private:
  bool wasEnabled_;
};

}  // namespace tavrel
