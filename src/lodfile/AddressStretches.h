// The addresses an image's records give, as stretches that never touch:
// each new one is merged with its neighbours, so a body whose records follow
// each other costs one stretch, whatever its size.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tavrel {

// The addresses [first, end).
struct AddressStretch {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  bool operator==(const AddressStretch&) const = default;
};

class AddressStretches {
 public:
  AddressStretches() = default;
  // A copy starts without the remembered place: it would point into the
  // other map.
  AddressStretches(const AddressStretches& other) : byFirst_(other.byFirst_) {}
  AddressStretches(AddressStretches&& other) noexcept : byFirst_(std::move(other.byFirst_)) {
    other.last_ = other.byFirst_.end();
  }
  AddressStretches& operator=(AddressStretches other) noexcept {
    byFirst_.swap(other.byFirst_);
    last_ = byFirst_.end();
    return *this;
  }
  ~AddressStretches() = default;

  // Adds [first, end) (nothing when empty). When some of it was given
  // before, the first such part is returned; it is added all the same.
  std::optional<AddressStretch> Add(std::uint64_t first, std::uint64_t end);

  // In address order; the space between two of them is a gap.
  std::vector<AddressStretch> List() const;
  std::size_t Count() const { return byFirst_.size(); }

 private:
  using Map = std::map<std::uint64_t, std::uint64_t>;  // first -> end
  Map byFirst_;
  // Where the last one went: records mostly go on from there.
  Map::iterator last_ = byFirst_.end();
};

}  // namespace tavrel
