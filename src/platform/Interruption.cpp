/*
 * Keeps the request, its first signal and the finish-the-write flag in lock-free atomics that a
 * handler may set and the core polls. ClearInterruption resets all three.
 */
#include "platform/Interruption.h"

#include <atomic>

namespace tavrel {

namespace {
// Lock-free, so the handler may touch them.
std::atomic<bool> g_requested{false};
std::atomic<int> g_signal{0};
std::atomic<bool> g_finishWrite{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
}  // namespace

void RequestInterruption(int signal) {
  int none = 0;
  // Only the first nonzero signal is kept, because compare_exchange stores it only while g_signal
  // is still 0.
  if (signal != 0) g_signal.compare_exchange_strong(none, signal);
  g_requested.store(true);
}

bool InterruptionRequested() { return g_requested.load(); }

void RequestInterruptionAfterTheWriteInHand(int signal) {
  g_finishWrite.store(true);
  RequestInterruption(signal);
}

bool WriteInHandFinishes() { return g_finishWrite.load(); }

int InterruptionSignal() { return g_signal.load(); }

void ClearInterruption() {
  g_requested.store(false);
  g_signal.store(0);
  g_finishWrite.store(false);
}

}  // namespace tavrel
