#include "operations/CommandPause.h"

#include "platform/Clock.h"
#include "platform/UiPort.h"

namespace tavrel {

namespace {
constexpr std::uint32_t kPauseMs = 500;
}

MainWindowDisabled::MainWindowDisabled() { Ui().EnableMainWindow(false); }
MainWindowDisabled::~MainWindowDisabled() { Ui().EnableMainWindow(true); }

void PauseBeforeTransfers() {
  Ui().UpdateMainWindow();
  MainWindowDisabled disabled;
  WaitTicks(kPauseMs, true);
}

void FlushKeyboardAndUpdate() {
  PumpKeyboardMessages();
  Ui().UpdateMainWindow();
}

}  // namespace tavrel
