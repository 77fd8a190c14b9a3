// Where the fields of a module's parameter block (the first 77 bytes of its
// firmware image) lie, and its check word. Multi-byte values are stored most
// significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrel {

struct ParameterBlockLayout {
  static constexpr std::size_t kSize = 0x4D;
  static constexpr std::size_t kMinorVersion = 0x0A;
  static constexpr std::size_t kMajorVersion = 0x0B;
  static constexpr std::size_t kRangeStart = 0x18;
  static constexpr std::size_t kRangeEnd = 0x1C;
  static constexpr std::size_t kModelWord = 0x22;
  static constexpr std::size_t kSerialNumber = 0x36;
  static constexpr std::size_t kCheckWord = 0x3A;
  static constexpr std::size_t kOptionWord = 0x3E;
};

// A field of the block: bytes most significant first.
inline std::uint32_t BlockField(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

// The halves of the serial number, the option word and the check word sum
// to 0xFFFB modulo 65536.
constexpr std::uint16_t kParameterCheckSum = 0xFFFB;

inline std::uint16_t ParameterCheckWord(std::uint32_t serialNumber, std::uint16_t optionWord) {
  return static_cast<std::uint16_t>(kParameterCheckSum - (serialNumber >> 16) -
                                    (serialNumber & 0xFFFFu) - optionWord);
}

}  // namespace tavrel
