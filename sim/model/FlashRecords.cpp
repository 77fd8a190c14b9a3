/*
 * Makes the S-record text of a flash range on demand. The constructor fixes the range and a
 * cursor, and TextSize works out the full length from the record layout alone. Each AppendNext
 * reads one piece from the flash, appends its S3 records and moves the cursor. After the last
 * piece, one more call appends the S7 record, and later calls append nothing.
 */
#include "model/FlashRecords.h"

#include <algorithm>
#include <utility>

#include "model/SRecordLine.h"

namespace tavrel::sim {
namespace {

// Flash bytes per piece: whole records, about 47 KB of text.
constexpr std::uint32_t kPieceBytes = 16 * 1024;
static_assert(kPieceBytes % 16 == 0, "a piece ends on a record boundary");

// "S3", count, address, 2 digits a byte, checksum, LF.
constexpr std::uint64_t RecordLength(std::uint64_t dataBytes) { return 15 + 2 * dataBytes; }

}  // namespace

FlashRecords::FlashRecords(Flash flash, std::uint32_t first, std::uint32_t length,
                           std::optional<std::uint32_t> endAddress)
    : flash_(std::move(flash)), first_(first), next_(first), end_(std::uint64_t{first} + length), endAddress_(endAddress) {}

std::uint64_t FlashRecords::TextSize() const {
  const std::uint64_t length = end_ - first_;
  // Each full record is 47 characters; e.g. 0x1005 bytes give 256 records of 47 plus one of 5
  // bytes at 25 characters, so 12057 in all.
  std::uint64_t size = (length / 16) * RecordLength(16);
  if (length % 16 != 0) size += RecordLength(length % 16);
  if (endAddress_) size += RecordLength(0);
  return size;
}

void FlashRecords::AppendNext(std::string& out) {
  if (next_ < end_) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kPieceBytes, end_ - next_));
    const auto address = static_cast<std::uint32_t>(next_);
    bytes_.resize(n);
    flash_.ReadInto(address, bytes_.data(), n);
    out.reserve(out.size() + RecordLength(16) * (n / 16 + 1));
    AppendS3Records(out, bytes_.data(), n, address);
    next_ += n;
    return;
  }
  if (endAddress_ && !endRecordMade_) {
    AppendS7Record(out, *endAddress_);
    endRecordMade_ = true;
  }
}

}  // namespace tavrel::sim
