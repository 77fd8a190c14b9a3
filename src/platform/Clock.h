// Millisecond tick counter (steady clock) and the plain sleep; the waits
// that pump the keyboard are port/KeyboardWait.h.
#pragma once

#include <cstdint>

namespace tavrel {

// Milliseconds since an arbitrary start, never going backwards.
std::uint32_t GetTickCount();

// Sleeps without handling any message.
void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace tavrel
