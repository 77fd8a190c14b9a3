/*
 * Turns serial-number text into the header's hex digits and back. Each character is XORed with the
 * fixed key and bit-inverted, then written as two upper-case digits; the reverse parses each digit
 * pair and undoes those two steps in the opposite order.
 */
#include "lodfile/HeaderSerialScrambling.h"

#include "lodfile/HexConversions.h"

namespace tavrel {

namespace {

// Fixed for good: every archive written so far depends on it.
constexpr unsigned char kSerialKey = 0x5A;

unsigned char Scramble(unsigned char c) {
  return static_cast<unsigned char>(~(c ^ kSerialKey));
}

unsigned char Unscramble(unsigned char b) {
  // Inverting first, then XORing, undoes Scramble: 'A' (0x41) scrambles to E4, and E4 comes back
  // as 0x41.
  return static_cast<unsigned char>(static_cast<unsigned char>(~b) ^ kSerialKey);
}

}  // namespace

std::string ScrambleSerialNumber(const std::string& text) {
  std::string digits;
  digits.reserve(text.size() * 2);
  for (char c : text) digits += ByteToHex(Scramble(static_cast<unsigned char>(c)));
  return digits;
}

std::optional<std::string> UnscrambleSerialNumber(const std::string& digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int byte = HexPairValue(digits.data() + i);
    if (byte < 0) return std::nullopt;
    text += static_cast<char>(Unscramble(static_cast<unsigned char>(byte)));
  }
  return text;
}

}  // namespace tavrel
