// A module's event-message queue, read oldest first by "EVMSG?".
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace tavrel::sim {

class EventQueue {
 public:
  static constexpr std::size_t kCapacity = 16;
  static constexpr const char* kEmptyText = "No events to report - queue empty";

  void Raise(std::string text) {
    if (events_.size() + 1 < kCapacity) {
      events_.push_back(std::move(text));
    } else if (events_.size() + 1 == kCapacity) {
      events_.push_back("Event queue overflow");
    }
  }
  // The oldest event, removed from the queue; the empty-queue text if none.
  std::string Take() {
    if (events_.empty()) return kEmptyText;
    std::string text = std::move(events_.front());
    events_.pop_front();
    return text;
  }
  void Clear() { events_.clear(); }
  bool Empty() const { return events_.empty(); }

 private:
  std::deque<std::string> events_;
};

}  // namespace tavrel::sim
