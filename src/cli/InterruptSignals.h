// SIGINT, SIGTERM and SIGHUP during a run: the first one asks the core to
// stop at the next block, so temporary files go, no archive is left half
// written and each module's state is reported; a second one ends the
// program at once.
#pragma once

#include <csignal>

namespace tavrel::cli {

class InterruptSignals {
 public:
  InterruptSignals();   // installs the handlers
  ~InterruptSignals();  // puts the previous ones back
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

  // 128 + the signal that interrupted the run; 0 when none did.
  static int ExitStatus();

 private:
  struct sigaction previous_[3];
};

}  // namespace tavrel::cli
