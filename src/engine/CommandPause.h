// What a command does between asking and working, so that keystrokes typed
// during the questions do not reach the main window once the work starts.
#pragma once

#include <cstdint>

namespace tavrel {

// The pause before a command's transfers.
constexpr std::uint32_t kPauseBeforeTransfersMs = 500;

// Repaints and disables the main window, waits 500 ms taking keyboard
// messages out of the queue, and enables the window again.
void PauseBeforeTransfers();

// Takes the waiting keyboard messages out of the queue and repaints the
// main window (the window stays enabled).
void FlushKeyboardAndUpdate();

}  // namespace tavrel
