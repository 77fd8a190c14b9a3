// The keep-alive waits: they pump the keyboard through the port, so they sit
// above it, beside the clock they measure by.
#pragma once

#include <cstdint>

namespace tavrel {

// Dispatches the waiting keyboard messages through the port.
void PumpKeyboardMessages();

// Waits the given milliseconds by the steady clock, pumping keyboard
// messages every few milliseconds when asked and the port takes keystrokes;
// otherwise one sleep to the deadline.
void WaitTicks(std::uint32_t milliseconds, bool pump);

}  // namespace tavrel
