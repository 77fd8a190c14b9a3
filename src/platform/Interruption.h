// A request from outside (a signal, a Cancel button) to stop the work in
// hand. The transfers look at it between blocks, so a run ends at a point
// where the module's state and every file are known. Thread: any, a signal
// handler included (lock-free atomics); the core reads it.
#pragma once

namespace tavrel {

// Safe to call from a signal handler. signal is what asked (0 for a button).
void RequestInterruption(int signal);
bool InterruptionRequested();
// The signal of the first request; 0 when none came or a button asked.
int InterruptionSignal();
void ClearInterruption();

}  // namespace tavrel
