/*
 * Writes bytes, 16-bit words and 32-bit words as upper-case hex digits, high digit first; the
 * wider forms join the narrower ones, so 0x1234 gives "12" + "34".
 */
#include "lodfile/HexConversions.h"

namespace tavrel {

namespace {
constexpr char kUpperDigits[] = "0123456789ABCDEF";
}  // namespace

void PutHexByte(unsigned value, char* out) {
  // Clamping keeps value >> 4 inside the 16-entry digit table, so 0x1AB becomes FF.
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
