// The part of a flash file that a burn is programming, held in memory:
// records arrive in address order, so one window read from the file and
// written back when the burn moves past it (or whenever the module has
// taken a message) costs a few system calls a window instead of two a
// record, and no memory of the flash's size.
#pragma once

#include <cstdint>
#include <vector>

#include "model/Flash.h"

namespace tavrel::sim {

class FlashWindow {
 public:
  static constexpr std::uint32_t kSize = 64 * 1024;

  explicit FlashWindow(Flash flash);

  // The cells at [address, address + length), to be changed in place and
  // written back; the range must be inside the flash and at most kSize long.
  std::uint8_t* Cells(std::uint32_t address, std::uint32_t length);
  // Writes the changed cells to the file. False when this or an earlier
  // writing since the last call failed.
  bool WriteBack();

 private:
  void Flush();

  Flash flash_;
  std::uint64_t start_ = 0;  // flash address of cells_[0]
  std::vector<std::uint8_t> cells_;
  std::uint32_t changedLow_ = 0, changedHigh_ = 0;  // offsets in cells_, [low, high)
  bool failed_ = false;
};

}  // namespace tavrel::sim
