#include "ui/SignalShutdown.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

namespace tavrel {

SignalShutdown::SignalShutdown(std::function<bool()> coreBusy) : coreBusy_(std::move(coreBusy)) {
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(wakeFds_[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalShutdown::OnSignal);
  winding_.setInterval(50);
  connect(&winding_, &QTimer::timeout, this, &SignalShutdown::Wind);
  signals_.emplace("tavrel", wakeFds_[1], true);
}

SignalShutdown::~SignalShutdown() {
  signals_.reset();
  notifier_.reset();
  for (int& fd : wakeFds_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int SignalShutdown::ExitStatus() { return InterruptSignals::ExitStatus(); }

void SignalShutdown::OnSignal() {
  char drained[16];
  while (::read(wakeFds_[0], drained, sizeof drained) > 0) {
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
