// SIGINT, SIGTERM and SIGHUP during a run, for both front ends: the first
// one asks the core to stop at the next block, so temporary files go, no
// archive is left half written and each module's state is reported; a
// second one ends the program at once.
#pragma once

#include <csignal>

namespace tavrel {

class InterruptSignals {
 public:
  // Installs the handlers. program names the run in the line the first
  // signal writes to stderr; wakeFd (-1: none) gets a byte for each signal,
  // for an event loop to notice. restart: whether the calls a signal
  // breaks into start again (a question at the terminal should give up).
  InterruptSignals(const char* program, int wakeFd, bool restart);
  ~InterruptSignals();  // puts the previous ones back
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

  // 128 + the signal that interrupted the run; 0 when none did.
  static int ExitStatus();

 private:
  struct sigaction previous_[3];
};

}  // namespace tavrel
