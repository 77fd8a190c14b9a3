#include "lodfile/BodySummary.h"

#include <bit>
#include <cstring>

#include "lodfile/HexConversions.h"
#include "lodfile/SRecord.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"

namespace tavrel {

namespace {

// The big-endian value of count bytes written as digit pairs at text. The
// record was checked: every pair is hexadecimal.
std::uint32_t PairsValue(const char* text, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value = value << 8 | static_cast<std::uint32_t>(HexPairValue(text + 2 * i));
  return value;
}

// The value of eight digits of a checked record, all at once: it is taken
// for every S3 record of a body.
std::uint32_t EightDigitsValue(const char* text) {
  // The first digit in the lowest byte.
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, text, sizeof v);
  } else {
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(text[i]);
  }
  // A digit's low four bits, plus 9 for a letter (bit 6) of either case.
  v = (v & 0x0F0F0F0F0F0F0F0Full) + ((v >> 6) & 0x0101010101010101ull) * 9;
  // Neighbouring digits into bytes, then the four bytes together; the
  // first digit pair is the most significant byte.
  v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
  v = (v | (v >> 16)) & 0xFFFFFFFFull;
  const auto b = static_cast<std::uint32_t>(v);
  return (b & 0xFFu) << 24 | (b & 0xFF00u) << 8 | (b >> 8 & 0xFF00u) | b >> 24;
}

// Address bytes of the end records: S7 four, S8 three, S9 two.
std::size_t EndAddressBytes(int type) { return type == 7 ? 4 : type == 8 ? 3 : 2; }

}  // namespace

std::optional<AddressStretch> BodySummary::Add(std::string_view record, int type,
                                               std::uint64_t line) {
  if (type == 3) {
    return AddS3(record, line);
  } else if (IsEndRecordType(type) && endType_ < 0) {
    endType_ = type;
    const std::size_t count = (record.size() - 4) / 2;  // the count field's value
    const std::size_t bytes = EndAddressBytes(type);
    // The check refuses a count too small for the address; such a record
    // would leave it 0.
    endAddress_ = count >= bytes + 1 ? PairsValue(record.data() + 4, bytes) : 0;
  }
  return std::nullopt;
}

void BodySummary::Watch(std::uint32_t first, std::size_t size) {
  watchFirst_ = first;
  watchEnd_ = std::uint64_t{first} + size;
}

std::optional<AddressStretch> BodySummary::AddS3(std::string_view record, std::uint64_t line) {
  ++s3Records_;
  // "S3", count, eight address digits, data, checksum.
  if (record.size() <= 14) return std::nullopt;  // no data byte, perhaps not even an address
  const std::uint32_t address = EightDigitsValue(record.data() + 4);
  const std::size_t count = (record.size() - 14) / 2;
  const std::uint64_t end = std::uint64_t{address} + count;
  if (dataBytes_ == 0) {
    base_ = lowest_ = address;
    end_ = end;
  } else {
    if (!blockComplete_ && !leadingFault_ && count > 0) {
      if (address < base_ || address - base_ >= kLeadingSpan)
        leadingFault_ = OutOfOrder{kErrNotAtImageBase, line, address};
      else if (end > base_ + kLeadingSpan)
        leadingFault_ = OutOfOrder{IDS_DIFFERENT_KESTREL, line, address};
    }
    if (address < lowest_) lowest_ = address;
    if (end > end_) end_ = end;
  }
  dataBytes_ += count;
  if (count > 0 && address < watchEnd_ && end > watchFirst_) ++watched_;
  const std::optional<AddressStretch> given = stretches_.Add(address, end);

  // Only the records that reach into the block are decoded.
  constexpr std::size_t kBlockSize = ParameterBlockLayout::kSize;
  if (blockComplete_ || address >= std::uint64_t{base_} + kBlockSize || end <= base_)
    return given;
  const std::size_t from = address < base_ ? base_ - address : 0;
  for (std::size_t i = from; i < count; ++i) {
    const std::uint64_t offset = std::uint64_t{address} + i - base_;
    if (offset >= kBlockSize) break;
    block_[offset] = static_cast<std::uint8_t>(HexPairValue(record.data() + 12 + 2 * i));
    covered_.set(offset);
  }
  blockComplete_ = covered_.all();
  return given;
}

std::optional<BodySummary::Block> BodySummary::ParameterBlock() const {
  if (!blockComplete_) return std::nullopt;
  return block_;
}

}  // namespace tavrel
