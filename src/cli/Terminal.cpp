#include "cli/Terminal.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/SecretText.h"

namespace tavrel::cli {

namespace {

// The terminal settings to restore if a signal ends the program while echo
// is off. Only read by the handler, which restores and re-raises.
struct termios g_savedTerminal;
volatile std::sig_atomic_t g_echoOff = 0;

extern "C" void RestoreEchoAndReraise(int signal) {
  if (g_echoOff) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Echo off for the length of a scope.
class EchoOff {
 public:
  EchoOff() {
    if (::tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) return;
    struct termios quiet = g_savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    oldInt_ = std::signal(SIGINT, RestoreEchoAndReraise);
    oldTerm_ = std::signal(SIGTERM, RestoreEchoAndReraise);
    oldQuit_ = std::signal(SIGQUIT, RestoreEchoAndReraise);
    g_echoOff = 1;
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (g_echoOff && active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    g_echoOff = 0;
    if (oldInt_ != SIG_ERR) {
      std::signal(SIGINT, oldInt_);
      std::signal(SIGTERM, oldTerm_);
      std::signal(SIGQUIT, oldQuit_);
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  bool active_ = false;
  void (*oldInt_)(int) = SIG_ERR;
  void (*oldTerm_)(int) = SIG_ERR;
  void (*oldQuit_)(int) = SIG_ERR;
};

}  // namespace

bool CanAskUser() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool ReadStdinLine(std::string& line) {
  line.clear();
  if (!std::getline(std::cin, line) && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool ReadHiddenLine(const std::string& prompt, SecretText& line) {
  // Echo goes off before the prompt shows, so nothing typed after the
  // prompt can be echoed.
  EchoOff echoOff;
  std::cerr << prompt << std::flush;
  return ReadStdinLine(line.Buffer());
}

std::optional<std::string> ReadAnswerLine(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  std::string line;
  if (!ReadStdinLine(line)) return std::nullopt;
  return line;
}

}  // namespace tavrel::cli
