/*
 * Reads the steady clock as milliseconds and sleeps the calling thread without handling any
 * message.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace tavrel {

std::uint32_t GetTickCount() {
  using namespace std::chrono;
  // Only the low 32 bits of the millisecond count are kept.
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tavrel
