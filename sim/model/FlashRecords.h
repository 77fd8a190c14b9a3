// The S-record text of a flash range as the debugger sends it: S3 records
// of 16 bytes and, when asked for, an S7 end record. The text is made a
// piece at a time, so that the archive of a large flash never lies in
// memory whole, and its length is known before any of it is made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Flash.h"

namespace tavrel::sim {

class FlashRecords {
 public:
  // [first, first + length) must be inside the flash; `endAddress` is the
  // start address the end record names, none for no end record.
  FlashRecords(Flash flash, std::uint32_t first, std::uint32_t length, std::optional<std::uint32_t> endAddress);

  std::uint64_t TextSize() const;
  // Appends the next piece of the text; nothing once all of it is made.
  void AppendNext(std::string& out);

 private:
  Flash flash_;
  std::uint64_t first_;
  std::uint64_t next_;
  std::uint64_t end_;  // 64 bits: a range may end at the top of the address space
  std::optional<std::uint32_t> endAddress_;
  bool endRecordMade_ = false;
  std::vector<std::uint8_t> bytes_;  // one piece of the range
};

}  // namespace tavrel::sim
