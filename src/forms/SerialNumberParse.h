// Parsing the text form of a serial number ("B001234", "AB01234").
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

// The value of a text already in upper case, or the message code that
// refuses it: 164 (no leading letter), 166 (no digits, or "AA0" and the
// like, whose value 0 means no serial number) or 165 (number above
// 4194303). 0 when the text is good; value is set only then.
unsigned ReadSerialNumber(const std::string& text, std::uint32_t& value);

// Upper-cases text in place, then reads it, showing the message of a
// refused text and returning false.
bool ParseSerialNumber(std::string& text, std::uint32_t& value);

}  // namespace tavrel
