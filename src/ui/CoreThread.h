// The one worker thread that runs the core for the window: a command's
// transfers, waits and VISA calls block this thread, never the GUI thread,
// so the windows keep repainting, moving and resizing. The core stays
// single-threaded: one job at a time, all of them on this same thread.
// Owned by the GUI thread (the Qt port); only Loop runs on the worker.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrel {

class CoreThread {
 public:
  CoreThread() = default;
  ~CoreThread();  // waits for the thread to end
  CoreThread(const CoreThread&) = delete;
  CoreThread& operator=(const CoreThread&) = delete;

  // Runs job on the worker and returns true once it has finished;
  // meanwhile the calling (GUI) thread runs its event loop, which also
  // carries out the port calls the job marshals to it. An exception of the
  // job is thrown here. Called on the worker itself (a job that runs a job),
  // the job runs at once. Called from that event loop while a job is in hand
  // (a timer, a queued call), it refuses: returns false and runs nothing, as
  // the core does one thing at a time.
  [[nodiscard]] bool Run(const std::function<void()>& job);

  // Whether the calling thread is this worker.
  bool IsCurrent() const;
  // Whether a job is in hand (start-up and shutdown included). Read on the
  // thread that calls Run.
  bool Busy() const { return busy_; }
  // Waits, without an event loop, until the worker has no job left or the
  // limit has passed; true when idle. For the end of a program whose event
  // loop can no longer run (the display is gone): every port call of the
  // job must first have been released from waiting for the GUI thread.
  bool WaitUntilIdle(std::chrono::milliseconds limit);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> pending_;  // run in turn
  std::condition_variable idle_;
  int jobsInHand_ = 0;  // queued or running, under mutex_
  bool stopping_ = false;
  bool busy_ = false;  // the calling (GUI) thread's alone
  std::thread thread_;
};

}  // namespace tavrel
