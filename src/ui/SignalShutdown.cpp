#include "ui/SignalShutdown.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <csignal>

#include "platform/Interruption.h"

namespace tavrel {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int g_wakeFds[2] = {-1, -1};  // the handler writes, the GUI thread reads

void OnSignalHandler(int signal) {
  if (InterruptionRequested() && InterruptionSignal() != 0) {
    // Asked twice: out now.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  RequestInterruption(signal);
  static const char kText[] = "tavrel: interrupted; stopping at the next block\n";
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  const char byte = 1;
  n = ::write(g_wakeFds[1], &byte, 1);
}

}  // namespace

SignalShutdown::SignalShutdown(std::function<bool()> coreBusy) : coreBusy_(std::move(coreBusy)) {
  if (::pipe2(g_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(g_wakeFds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalShutdown::OnSignal);
  winding_.setInterval(50);
  connect(&winding_, &QTimer::timeout, this, &SignalShutdown::Wind);
  struct sigaction action = {};
  action.sa_handler = OnSignalHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

SignalShutdown::~SignalShutdown() {
  for (const int s : kSignals) ::signal(s, SIG_DFL);
  notifier_.reset();
  for (int& fd : g_wakeFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int SignalShutdown::ExitStatus() {
  const int signal = InterruptionSignal();
  return signal != 0 ? 128 + signal : 0;
}

void SignalShutdown::OnSignal() {
  char drained[16];
  while (::read(g_wakeFds[0], drained, sizeof drained) > 0) {
  }
  Wind();
  winding_.start();  // also through the nested loops of the core's jobs and dialogs
}

// Closes what waits for a user, and ends the event loop once the core is
// idle; again at each tick, as start-up or shutdown may still be under way.
void SignalShutdown::Wind() {
  while (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    if (QApplication::activeModalWidget() == modal) break;  // it would not close
  }
  if (!coreBusy_()) QApplication::quit();
}

}  // namespace tavrel
