// Hexadecimal digits as the .LOD records and the option-word texts use them:
// read in either letter case, written in upper case.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tavrel {

namespace hex_detail {

constexpr std::array<signed char, 256> MakeDigitTable() {
  std::array<signed char, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) {
    table['a' + i] = static_cast<signed char>(10 + i);
    table['A' + i] = static_cast<signed char>(10 + i);
  }
  return table;
}

// A table, and inline, because the record checks convert every digit of
// whole firmware bodies.
inline constexpr std::array<signed char, 256> kDigitValue = MakeDigitTable();

}  // namespace hex_detail

// 0..15 for 0-9, a-f, A-F; -1 for any other character (a record holding one
// is not a correct record).
inline int HexDigitValue(char c) {
  return hex_detail::kDigitValue[static_cast<unsigned char>(c)];
}
inline bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }
// The byte of two digits, 0..255; -1 when either is not a hexadecimal digit.
inline int HexPairValue(const char* twoDigits) {
  const int high = HexDigitValue(twoDigits[0]);
  const int low = HexDigitValue(twoDigits[1]);
  // Either one negative makes the result negative.
  return (high | low) < 0 ? -1 : high * 16 + low;
}

// Two upper-case digits into out[0..1]; values above 255 give FF.
void PutHexByte(unsigned value, char* out);
std::string ByteToHex(unsigned value);
std::string WordToHex(std::uint16_t value);    // four digits
std::string DwordToHex(std::uint32_t value);   // eight digits

}  // namespace tavrel
