// Parsing the text form of a serial number ("B001234", "AB01234").
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

// Upper-cases text in place, then parses it. Reports 164 (no leading
// letter), 166 (no digits) or 165 (number above 4194303) and returns false.
bool ParseSerialNumber(std::string& text, std::uint32_t& value);

}  // namespace tavrel
