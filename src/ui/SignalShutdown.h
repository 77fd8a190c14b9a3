// SIGINT, SIGTERM and SIGHUP for the window, as tavrel-cli takes them: the
// first asks the core to stop at the next block (the module in hand ends
// as its transfer leaves it, no further module is begun, each module's
// outcome is reported and recorded in the history), every question and
// message still open or still to come is closed unanswered, and the
// program ends once the core is idle, with 128 + the signal. A second
// signal ends the program at once. A logout or a shutdown then costs a
// module no more than a Cancel would.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/InterruptSignals.h"

namespace tavrel {

class SignalShutdown : public QObject {
  Q_OBJECT
 public:
  // coreBusy: whether the core is in the middle of a job.
  explicit SignalShutdown(std::function<bool()> coreBusy);
  ~SignalShutdown() override;
  SignalShutdown(const SignalShutdown&) = delete;
  SignalShutdown& operator=(const SignalShutdown&) = delete;

  // 128 + the signal that ended the run; 0 when none did.
  static int ExitStatus();

 private:
  void OnSignal();
  void Wind();

  std::function<bool()> coreBusy_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer winding_;
  int wakeFds_[2] = {-1, -1};  // the signal handler writes, the GUI thread reads
  std::optional<InterruptSignals> signals_;
};

}  // namespace tavrel
