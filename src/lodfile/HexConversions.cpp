#include "lodfile/HexConversions.h"

#include <array>

namespace tavrel {

namespace {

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

// A table because record checks run over whole firmware bodies.
constexpr std::array<signed char, 256> kDigitValue = MakeDigitTable();
constexpr char kUpperDigits[] = "0123456789ABCDEF";

}  // namespace

int HexDigitValue(char c) { return kDigitValue[static_cast<unsigned char>(c)]; }

bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

int HexPairValue(const char* twoDigits) {
  const int high = HexDigitValue(twoDigits[0]);
  const int low = HexDigitValue(twoDigits[1]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

void PutHexByte(unsigned value, char* out) {
  if (value > 0xFF) value = 0xFF;
  out[0] = kUpperDigits[value >> 4];
  out[1] = kUpperDigits[value & 0x0F];
}

std::string ByteToHex(unsigned value) {
  std::string text(2, '0');
  PutHexByte(value, text.data());
  return text;
}

std::string WordToHex(std::uint16_t value) {
  return ByteToHex(value >> 8) + ByteToHex(value & 0xFFu);
}

std::string DwordToHex(std::uint32_t value) {
  return WordToHex(static_cast<std::uint16_t>(value >> 16)) +
         WordToHex(static_cast<std::uint16_t>(value & 0xFFFFu));
}

}  // namespace tavrel
