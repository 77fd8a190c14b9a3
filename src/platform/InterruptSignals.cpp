#include "platform/InterruptSignals.h"

#include <unistd.h>

#include <cstdio>

#include "platform/Interruption.h"

namespace tavrel {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Set before the handlers are installed, read by them.
char g_text[96];
int g_wakeFd = -1;

void OnSignal(int signal) {
  // A Cancel asked without a signal: the first signal still stops gently.
  if (InterruptionSignal() != 0) {
    // Asked twice: the user wants out now.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  RequestInterruption(signal);
  std::size_t length = 0;
  while (g_text[length] != '\0') ++length;
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, g_text, length);
  if (g_wakeFd >= 0) {
    const char byte = 1;
    written = ::write(g_wakeFd, &byte, 1);
  }
}

}  // namespace

InterruptSignals::InterruptSignals(const char* program, int wakeFd, bool restart) {
  std::snprintf(g_text, sizeof g_text, "%s: interrupted; stopping at the next block\n", program);
  g_wakeFd = wakeFd;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restart ? SA_RESTART : 0;
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptSignals::~InterruptSignals() {
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  g_wakeFd = -1;
}

int InterruptSignals::ExitStatus() {
  const int signal = InterruptionSignal();
  return signal != 0 ? 128 + signal : 0;
}

}  // namespace tavrel
