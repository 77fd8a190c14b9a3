// Running a piece of front-end code on the GUI thread for the core's worker
// thread, which waits for its answer. Widgets live on the GUI thread and may
// be touched there only.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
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

// Calls f on the GUI thread and returns its result. From the GUI thread f
// runs at once; from another thread the call is queued to the GUI thread's
// event loop and this thread waits until it has run (the GUI thread must
// never wait for that other thread meanwhile). An exception of f is caught
// on the GUI thread, so that it never unwinds through Qt's event loop, and
// thrown again here, on the calling thread.
template <typename F>
auto CallOnGuiThread(F&& f) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  if (OnGuiThread()) return f();
  // Runs body on the GUI thread and waits; its exception is thrown here.
  const auto runThere = [](auto body) {
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&body, &error] {
          try {
            body();
          } catch (...) {
            error = std::current_exception();
          }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
  };
  if constexpr (std::is_void_v<Result>) {
    runThere([&f] { f(); });
  } else {
    std::optional<Result> result;
    runThere([&f, &result] { result.emplace(f()); });
    return std::move(*result);
  }
}

}  // namespace tavrel
