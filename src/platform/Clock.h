// Millisecond tick counter (steady clock) and the keep-alive waits.
#pragma once

#include <cstdint>

namespace tavrel {

// Milliseconds since an arbitrary start, never going backwards.
std::uint32_t GetTickCount();

// Dispatches the waiting keyboard messages through the port.
void PumpKeyboardMessages();

// Waits the given milliseconds by the tick counter, pumping keyboard
// messages on every turn when asked. Yields the processor between turns.
void WaitTicks(std::uint32_t milliseconds, bool pump);

// Sleeps without handling any message.
void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace tavrel
