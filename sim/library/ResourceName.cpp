/*
 * Parses VXI and GPIB-VXI instrument resource names into interface kind, board and logical
 * address, and prints them back in one canonical form. ParseResourceName consumes the name from
 * the front through a string_view, matching prefixes without regard to case and reading bounded
 * decimal numbers. Canonical spells out the board and "::INSTR" in upper case, so names written
 * differently compare equal as strings.
 */
#include "library/ResourceName.h"

#include <cctype>

namespace tavrel::sim {
namespace {

// Only the text is upper-cased, so prefix must already be written in upper case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Reads decimal digits; false when there are none or the value is too big.
bool ReadNumber(std::string_view& text, int max, int& value) {
  std::size_t n = 0;
  long v = 0;
  // The bound is checked after each digit, so v never gets far past max: "256" with max 255 fails
  // at its third digit. Leading zeros are accepted, so "024" reads as 24.
  while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) {
    v = v * 10 + (text[n] - '0');
    if (v > max) return false;
    ++n;
  }
  if (n == 0) return false;
  value = static_cast<int>(v);
  // The view advances only on success; on failure, text is left untouched.
  text.remove_prefix(n);
  return true;
}

}  // namespace

std::string ParsedResource::Canonical() const {
  return std::string(gpibVxi ? "GPIB-VXI" : "VXI") + std::to_string(board) + "::" +
         std::to_string(address) + "::INSTR";
}

std::optional<ParsedResource> ParseResourceName(std::string_view name) {
  ParsedResource r;
  if (StartsWithNoCase(name, "GPIB-VXI")) {
    r.gpibVxi = true;
    name.remove_prefix(8);
  } else if (StartsWithNoCase(name, "VXI")) {
    name.remove_prefix(3);
  } else {
    return std::nullopt;
  }
  // The board is read only when a digit follows the prefix. "VXI::24" keeps board 0, while
  // "VXI256::24" is refused.
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) && !ReadNumber(name, 255, r.board))
    return std::nullopt;
  if (!StartsWithNoCase(name, "::")) return std::nullopt;
  name.remove_prefix(2);
  if (!ReadNumber(name, 255, r.address)) return std::nullopt;
  if (name.empty()) return r;
  // Anything after the address must be exactly "::INSTR", in any case. "VXI0::24::INSTR0" and
  // "VXI0::24::MEMACC" are refused.
  if (name.size() == 7 && StartsWithNoCase(name, "::INSTR")) return r;
  return std::nullopt;
}

}  // namespace tavrel::sim
