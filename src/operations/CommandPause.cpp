/*
 * Two waits between command passes: a timed pause with the window disabled, and a keyboard flush.
 */
#include "operations/CommandPause.h"

#include "platform/Clock.h"
#include "platform/MainWindowDisabled.h"
#include "platform/UiPort.h"

namespace tavrel {

void PauseBeforeTransfers() {
  Ui().UpdateMainWindow();
  // The window is disabled only during the wait, until this scope ends.
  ScopedMainWindowDisabled disabled;
  WaitTicks(kPauseBeforeTransfersMs, true);
}

void FlushKeyboardAndUpdate() {
  PumpKeyboardMessages();
  Ui().UpdateMainWindow();
}

}  // namespace tavrel
