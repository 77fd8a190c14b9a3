#include "port/KeyboardWait.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "port/UiPort.h"

namespace tavrel {

void PumpKeyboardMessages() { Ui().PumpKeyboardMessages(); }

void WaitTicks(std::uint32_t milliseconds, bool pump) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  // Nothing to pump: one sleep, no wake-ups that cost CPU.
  if (!pump || !Ui().TakesKeystrokes()) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  // Keystrokes are taken often enough to feel immediate, and the wait
  // still ends at its deadline, not a turn later.
  constexpr std::chrono::milliseconds kPumpInterval{10};
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    PumpKeyboardMessages();
    std::this_thread::sleep_until(std::min(deadline, now + kPumpInterval));
  }
}

}  // namespace tavrel
