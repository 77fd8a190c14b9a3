// The text form of a 16-bit option word (also used for a model ID): decimal
// digits, or "x"/"X" followed by hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

// The value of the text, or the message code that refuses it: 154 (a
// non-digit in the decimal form), 156 (a non-hexadecimal character after
// the x) or 155 (above 65535). 0 when the text is good. The empty text and
// "X" alone are 0.
unsigned ReadOptionWord(const std::string& text, std::uint16_t& value);

// The same, showing the message of a refused text.
bool ParseOptionWord(const std::string& text, std::uint16_t& value);

}  // namespace tavrel
