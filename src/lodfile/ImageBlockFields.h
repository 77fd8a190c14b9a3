// The fields of an image's own parameter block, as its records give them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "values/ParameterBlock.h"

namespace tavrel {

struct ImageBlockFields {
  int major = 0;
  int minor = 0;
  std::uint32_t rangeStart = 0;
  std::uint32_t rangeEnd = 0;
  std::uint16_t modelWord = 0;
  std::uint32_t serial = 0;
  std::uint16_t optionWord = 0;
  std::uint32_t checkWord = 0;

  explicit ImageBlockFields(const std::array<std::uint8_t, ParameterBlockLayout::kSize>& b) {
    using L = ParameterBlockLayout;
    major = b[L::kMajorVersion];
    minor = b[L::kMinorVersion];
    rangeStart = BlockField(&b[L::kRangeStart], 4);
    rangeEnd = BlockField(&b[L::kRangeEnd], 4);
    modelWord = static_cast<std::uint16_t>(BlockField(&b[L::kModelWord], 2));
    serial = BlockField(&b[L::kSerialNumber], 4);
    optionWord = static_cast<std::uint16_t>(BlockField(&b[L::kOptionWord], 2));
    checkWord = BlockField(&b[L::kCheckWord], 4);
  }
  std::string Version() const { return std::to_string(major) + "." + std::to_string(minor); }
  // The VXI model code: the model word's low 12 bits.
  std::uint16_t ModelCode() const { return static_cast<std::uint16_t>(modelWord & 0xFFFu); }
  bool CheckWordAgrees() const { return checkWord == ParameterCheckWord(serial, optionWord); }
};

}  // namespace tavrel
