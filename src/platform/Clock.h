// Millisecond tick counter (steady clock) and the keep-alive waits.
#pragma once

#include <cstdint>

namespace tavrel {

// Milliseconds since an arbitrary start, never going backwards.
std::uint32_t GetTickCount();

// Dispatches the waiting keyboard messages through the port.
void PumpKeyboardMessages();

// Waits the given milliseconds by the steady clock, pumping keyboard
// messages every few milliseconds when asked and the port takes keystrokes;
// otherwise one sleep to the deadline.
void WaitTicks(std::uint32_t milliseconds, bool pump);

// Sleeps without handling any message.
void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace tavrel
