// Running a piece of front-end code on the GUI thread for the core's worker
// thread, which waits for its answer. Widgets live on the GUI thread and may
// be touched there only.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavrel {

// True on the thread that runs the GUI (or when there is no application
// object yet: then there is only the one thread that matters).
inline bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

namespace gui_call {

// What every waiting worker call shares: the GUI thread's going away (its
// display was lost) wakes them all, and no later call waits for it.
struct Abandonment {
  std::mutex mutex;
  std::condition_variable changed;
  bool abandoned = false;
};
inline Abandonment& TheAbandonment() {
  static Abandonment state;
  return state;
}

}  // namespace gui_call

// From now on the GUI thread answers no call: every call waiting for it
// returns at once, and every later one too, as if the user had closed
// each window unanswered (a value-initialised result: no, Cancel, no file).
inline void AbandonGuiThreadCalls() {
  gui_call::Abandonment& state = gui_call::TheAbandonment();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.abandoned = true;
  }
  state.changed.notify_all();
}

inline bool GuiThreadCallsAbandoned() {
  gui_call::Abandonment& state = gui_call::TheAbandonment();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.abandoned;
}

// Calls f on the GUI thread and returns its result. From the GUI thread f
// runs at once; from another thread the call is queued to the GUI thread's
// event loop and this thread waits until it has run (the GUI thread must
// never wait for that other thread meanwhile), or until the calls are
// abandoned. An exception of f is caught on the GUI thread, so that it
// never unwinds through Qt's event loop, and thrown again here, on the
// calling thread.
template <typename F>
auto CallOnGuiThread(F&& f) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  if (OnGuiThread()) return f();
  // Runs body on the GUI thread and waits; its exception is thrown here.
  // False when the GUI thread will not answer.
  const auto runThere = [](auto body) {
    gui_call::Abandonment& shared = gui_call::TheAbandonment();
    struct Call {
      bool done = false;
      std::exception_ptr error;
    };
    auto call = std::make_shared<Call>();
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      if (shared.abandoned) return false;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&body, call, &shared] {
          {
            std::lock_guard<std::mutex> lock(shared.mutex);
            if (shared.abandoned) return;  // the caller no longer waits
          }
          std::exception_ptr error;
          try {
            body();
          } catch (...) {
            error = std::current_exception();
          }
          {
            std::lock_guard<std::mutex> lock(shared.mutex);
            call->done = true;
            call->error = error;
          }
          shared.changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(shared.mutex);
    shared.changed.wait(lock, [&] { return call->done || shared.abandoned; });
    if (!call->done) return false;
    if (call->error) std::rethrow_exception(call->error);
    return true;
  };
  if constexpr (std::is_void_v<Result>) {
    runThere([&f] { f(); });
  } else {
    std::optional<Result> result;
    if (!runThere([&f, &result] { result.emplace(f()); })) return Result{};
    return std::move(*result);
  }
}

}  // namespace tavrel
