#include "cli/InterruptSignals.h"

#include <unistd.h>

#include "platform/Interruption.h"

namespace tavrel::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int signal) {
  if (InterruptionRequested()) {
    // Asked twice: the user wants out now.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  RequestInterruption(signal);
  static const char kText[] = "tavrel-cli: interrupted; stopping at the next block\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kText, sizeof kText - 1);
}

}  // namespace

InterruptSignals::InterruptSignals() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting at the terminal gives up at once.
  action.sa_flags = 0;
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptSignals::~InterruptSignals() {
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
}

int InterruptSignals::ExitStatus() {
  const int signal = InterruptionSignal();
  return signal != 0 ? 128 + signal : 0;
}

}  // namespace tavrel::cli
