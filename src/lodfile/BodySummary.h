// What the records of a .LOD body hold, gathered while the body is checked
// so that it costs no second pass: the span and the number of data bytes of
// the S3 records, the address stretches they fill, the end record, and the
// image's parameter block when the records from the first S3 address on
// carry all of it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lodfile/AddressStretches.h"
#include "values/ParameterBlock.h"

namespace tavrel {

class BodySummary {
 public:
  // One record that CheckSRecord found correct, with the type it gave.
  // When its data gives addresses that an earlier record gave, the first
  // such stretch. line: where the record is, for LeadingFault().
  std::optional<AddressStretch> Add(std::string_view record, int type, std::uint64_t line = 0);

  // Counts, from now on, the S3 records with a data byte in [first, first
  // + size): personalisation tells by it whether a record after the leading
  // ones writes into the parameter block.
  void Watch(std::uint32_t first, std::size_t size);
  std::uint64_t WatchedRecords() const { return watched_; }

  std::uint64_t S3Records() const { return s3Records_; }
  std::uint64_t DataBytes() const { return dataBytes_; }
  bool HasData() const { return dataBytes_ > 0; }
  // Lowest address of an S3 data byte, and one past the highest.
  std::uint32_t LowestAddress() const { return lowest_; }
  std::uint64_t EndAddress() const { return end_; }
  // The first end record: 7, 8 or 9, and its address; -1 when none.
  int EndType() const { return endType_; }
  std::uint32_t EndRecordAddress() const { return endAddress_; }
  // The addresses the S3 records fill, merged where they meet.
  const AddressStretches& Stretches() const { return stretches_; }
  // Address of the first S3 data byte: where the image begins.
  std::uint32_t ImageBase() const { return base_; }
  // The first ParameterBlockLayout::kSize bytes from ImageBase(), once the
  // records have given every one of them.
  using Block = std::array<std::uint8_t, ParameterBlockLayout::kSize>;
  std::optional<Block> ParameterBlock() const;

  // Personalisation takes the parameter block from the leading records,
  // placed in the first kLeadingSpan bytes from the image base: the first
  // data record that came before the block was whole and lay outside those
  // bytes (code 188) or ran past them (32793), taking the first S3 address
  // as the base.
  static constexpr std::uint64_t kLeadingSpan = 256;
  struct OutOfOrder {
    unsigned code = 0;
    std::uint64_t line = 0;
    std::uint32_t address = 0;
  };
  const std::optional<OutOfOrder>& LeadingFault() const { return leadingFault_; }

 private:
  std::optional<AddressStretch> AddS3(std::string_view record, std::uint64_t line);

  std::uint64_t s3Records_ = 0;
  std::uint64_t dataBytes_ = 0;
  std::uint32_t lowest_ = 0;
  std::uint64_t end_ = 0;
  int endType_ = -1;
  std::uint32_t endAddress_ = 0;
  std::uint32_t base_ = 0;
  Block block_{};
  std::bitset<ParameterBlockLayout::kSize> covered_;
  bool blockComplete_ = false;
  std::uint64_t watchFirst_ = 0;
  std::uint64_t watchEnd_ = 0;  // empty range: nothing watched
  std::uint64_t watched_ = 0;
  AddressStretches stretches_;
  std::optional<OutOfOrder> leadingFault_;
};

}  // namespace tavrel
