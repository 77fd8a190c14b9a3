#include "operations/CommandPause.h"

#include "platform/Clock.h"
#include "platform/MainWindowDisabled.h"
#include "platform/UiPort.h"

namespace tavrel {

namespace {
constexpr std::uint32_t kPauseMs = 500;
}

void PauseBeforeTransfers() {
  Ui().UpdateMainWindow();
  ScopedMainWindowDisabled disabled;
  WaitTicks(kPauseMs, true);
}

void FlushKeyboardAndUpdate() {
  PumpKeyboardMessages();
  Ui().UpdateMainWindow();
}

}  // namespace tavrel
