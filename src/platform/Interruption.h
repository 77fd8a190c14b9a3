// A request from outside (a signal, a Cancel button) to stop the work in
// hand. The transfers look at it between blocks, so a run ends at a point
// where the module's state and every file are known. Thread: any, a signal
// handler included (lock-free atomics); the core reads it.
#pragma once

namespace tavrel {

// Safe to call from a signal handler. signal is what asked (0 for a button).
void RequestInterruption(int signal);
bool InterruptionRequested();
// Asks the same stop, except that a write already under way (its erase
// sent) is carried to its end first: for a front end that is going away
// for good (its display was lost), where the module left whole is worth
// more than a prompt end. Safe from any thread.
void RequestInterruptionAfterTheWriteInHand(int signal);
// Whether the stop asked lets a write under way finish.
bool WriteInHandFinishes();
// The signal of the first request; 0 when none came or a button asked.
int InterruptionSignal();
void ClearInterruption();

}  // namespace tavrel
