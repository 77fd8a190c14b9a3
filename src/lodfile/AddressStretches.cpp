/*
 * Keeps stretches in a map from first to end address and merges each added stretch with every
 * stretch it overlaps or touches. It reports the first part that overlapped what was already held.
 */
#include "lodfile/AddressStretches.h"

#include <algorithm>
#include <iterator>

namespace tavrel {

std::optional<AddressStretch> AddressStretches::Add(std::uint64_t first, std::uint64_t end) {
  if (end <= first) return std::nullopt;
  // The usual record: right after the one before, short of the next stretch.
  if (last_ != byFirst_.end() && last_->second == first) {
    const auto next = std::next(last_);
    if (next == byFirst_.end() || next->first > end) {
      last_->second = end;
      return std::nullopt;
    }
  }

  std::optional<AddressStretch> given;
  auto it = byFirst_.upper_bound(first);
  std::uint64_t newFirst = first;
  std::uint64_t newEnd = end;
  if (it != byFirst_.begin()) {
    const auto before = std::prev(it);
    // Example: with [0,10) and [20,30) held, Add(5,25) returns [5,10) and leaves the single
    // stretch [0,30).
    if (before->second > first) given = AddressStretch{first, std::min(end, before->second)};
    if (before->second >= first) {
      newFirst = before->first;
      newEnd = std::max(newEnd, before->second);
      byFirst_.erase(before);
    }
  }
  while (it != byFirst_.end() && it->first <= newEnd) {
    if (!given && it->first < end) given = AddressStretch{it->first, std::min(end, it->second)};
    newEnd = std::max(newEnd, it->second);
    it = byFirst_.erase(it);
  }
  last_ = byFirst_.emplace_hint(it, newFirst, newEnd);
  return given;
}

std::vector<AddressStretch> AddressStretches::List() const {
  std::vector<AddressStretch> list;
  list.reserve(byFirst_.size());
  for (const auto& [first, end] : byFirst_) list.push_back({first, end});
  return list;
}

}  // namespace tavrel
