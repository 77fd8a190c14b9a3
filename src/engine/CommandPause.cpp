/*
 * Keeps keystrokes typed during a command's questions from reaching the main window, by a timed
 * pause with the window disabled or by a flush.
 */
#include "engine/CommandPause.h"

#include "platform/Clock.h"
#include "port/KeyboardWait.h"
#include "port/MainWindowDisabled.h"
#include "port/UiPort.h"

namespace tavrel {

void PauseBeforeTransfers() {
  // Repainted before the window is disabled.
  Ui().UpdateMainWindow();
  ScopedMainWindowDisabled disabled;
  WaitTicks(kPauseBeforeTransfersMs, true);
}

void FlushKeyboardAndUpdate() {
  PumpKeyboardMessages();
  Ui().UpdateMainWindow();
}

}  // namespace tavrel
