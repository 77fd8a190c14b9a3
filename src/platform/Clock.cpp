#include "platform/Clock.h"

#include <chrono>
#include <thread>

#include "platform/UiPort.h"

namespace tavrel {

std::uint32_t GetTickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PumpKeyboardMessages() { Ui().PumpKeyboardMessages(); }

void WaitTicks(std::uint32_t milliseconds, bool pump) {
  const std::uint32_t start = GetTickCount();
  // Unsigned difference keeps working across the counter's wrap-around.
  while (GetTickCount() - start < milliseconds) {
    if (pump) PumpKeyboardMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void SleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tavrel
