#include "values/SerialNumber.h"

#include <cstdio>

namespace tavrel {

std::string SerialNumberToText(std::uint32_t serial) {
  if (serial == 0 || serial == 0xFFFFFFFFu) return {};
  const unsigned first = (serial >> 27) & 0x1F;
  const unsigned second = (serial >> 22) & 0x1F;
  const unsigned long number = serial & 0x3FFFFF;
  char text[16];
  // Letter indexes above 25 do not name a letter; they still print as the
  // character that follows 'Z' so the text stays within its buffer.
  if (second == 31) {
    std::snprintf(text, sizeof text, "%c%06lu", static_cast<char>('A' + first), number);
  } else {
    std::snprintf(text, sizeof text, "%c%c%05lu", static_cast<char>('A' + first),
                  static_cast<char>('A' + second), number);
  }
  return text;
}

}  // namespace tavrel
