/*
 * Parses a serial number's text into its packed form: the first letter (A=0) goes at bit 27, the
 * second letter or 31 at bit 22, and the number below them.
 */
#include "model/SerialText.h"

#include <cctype>

#include "values/SerialNumber.h"

namespace tavrel::sim {

std::optional<std::uint32_t> ParseSerialText(const std::string& text) {
  std::size_t letters = 0;
  while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters])))
    ++letters;
  // At least one and at most seven digits must follow the letters.
  if (letters < 1 || letters > 2 || letters == text.size() || text.size() - letters > 7)
    return std::nullopt;
  std::uint32_t number = 0;
  for (std::size_t i = letters; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (number > kSerialNumberMax) return std::nullopt;
  auto letter = [&](std::size_t i) {
    return static_cast<std::uint32_t>(std::toupper(static_cast<unsigned char>(text[i])) - 'A');
  };
  // B001234 has one letter, so it packs as (1<<27)|(31<<22)|1234 = 264242386.
  const std::uint32_t second = letters == 2 ? letter(1) : 31;
  return (letter(0) << 27) | (second << 22) | number;
}

}  // namespace tavrel::sim
