// The SERIAL_NUM value of a .LOD header: each character of the serial number
// text stored as one scrambled byte, written as two upper-case hexadecimal
// digits. Not secrecy: it only keeps the number from being edited by eye.
#pragma once

#include <optional>
#include <string>

namespace tavrel {

std::string ScrambleSerialNumber(const std::string& text);
// The text back from the digits; nothing when the value has an odd number of
// digits or a character that is not a hexadecimal digit.
std::optional<std::string> UnscrambleSerialNumber(const std::string& digits);

}  // namespace tavrel
