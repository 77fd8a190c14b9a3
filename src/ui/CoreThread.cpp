#include "ui/CoreThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <memory>

namespace tavrel {

namespace {

// Shared between the waiting GUI thread and the note the worker posts when
// done, which may arrive after an early exit of the wait.
struct JobState {
  bool done = false;
  std::exception_ptr error;
};

}  // namespace

CoreThread::~CoreThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool CoreThread::IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

bool CoreThread::Run(const std::function<void()>& job) {
  if (IsCurrent() || QCoreApplication::instance() == nullptr) {
    job();
    return true;
  }
  if (busy_) return false;
  struct BusyMark {
    bool& busy;
    explicit BusyMark(bool& b) : busy(b) { busy = true; }
    ~BusyMark() { busy = false; }
  } mark(busy_);
  auto state = std::make_shared<JobState>();
  // Only the GUI thread touches state: the worker hands it back through
  // the event queue.
  std::function<void()> wrapped = [job, state] {
    std::exception_ptr error;
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, error] {
          state->done = true;
          state->error = error;
        },
        Qt::QueuedConnection);
  };
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    pending_.push_back(std::move(wrapped));
    ++jobsInHand_;
  }
  wake_.notify_all();

  // Not a QEventLoop: once the application has been told to quit, a new
  // loop would return at once, and the job must still be waited for.
  while (!state->done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (state->error) std::rethrow_exception(state->error);
  return true;
}

void CoreThread::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping with nothing left to do
      job = std::move(pending_.front());
      pending_.pop_front();
    }
    job();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --jobsInHand_;
    }
    idle_.notify_all();
  }
}

bool CoreThread::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return jobsInHand_ == 0; });
}

}  // namespace tavrel
