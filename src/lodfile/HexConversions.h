// Hexadecimal digits as the .LOD records and the option-word texts use them:
// read in either letter case, written in upper case.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

// 0..15 for 0-9, a-f, A-F; -1 for any other character (a record holding one
// is not a correct record).
int HexDigitValue(char c);
bool IsHexDigit(char c);
// The byte of two digits, 0..255; -1 when either is not a hexadecimal digit.
int HexPairValue(const char* twoDigits);

// Two upper-case digits into out[0..1]; values above 255 give FF.
void PutHexByte(unsigned value, char* out);
std::string ByteToHex(unsigned value);
std::string WordToHex(std::uint16_t value);    // four digits
std::string DwordToHex(std::uint32_t value);   // eight digits

}  // namespace tavrel
