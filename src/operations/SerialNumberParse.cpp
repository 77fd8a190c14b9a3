/*
 * Turns a serial number's text into its packed 32-bit form: one or two leading letters, then a
 * decimal number. Any error is reported by message number before returning false.
 */
#include "operations/SerialNumberParse.h"

#include <cctype>
#include <cstdlib>

#include "instrument/ErrorReporting.h"
#include "modules/SerialNumber.h"

namespace tavrel {

namespace {
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
}  // namespace

bool ParseSerialNumber(std::string& text, std::uint32_t& value) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.empty() || !IsUpperLetter(text[0])) {
    ShowError(164);
    return false;
  }
  const bool twoLetters = text.size() > 1 && IsUpperLetter(text[1]);
  const char* digits = text.c_str() + (twoLetters ? 2 : 1);
  char* end = nullptr;
  // strtol skips leading whitespace, accepts a sign and stops at the first non-digit, so "B12X"
  // parses as 12.
  const long number = std::strtol(digits, &end, 10);
  if (end == digits) {
    ShowError(166);
    return false;
  }
  // A negative number taken as unsigned is above the limit too.
  if (number < 0 || static_cast<unsigned long>(number) > kSerialNumberMax) {
    ShowError(165);
    return false;
  }
  const std::uint32_t first = static_cast<std::uint32_t>(text[0] - 'A');
  // Packing puts the first letter in bits 27 and up and the second in bits 22-26, with 31 marking
  // a one-letter serial; the number goes in the low 22 bits. For "AB01234": 0<<27 | 1<<22 | 1234 =
  // 4195538.
  const std::uint32_t second = twoLetters ? static_cast<std::uint32_t>(text[1] - 'A') : 31u;
  value = (first << 27) | (second << 22) | static_cast<std::uint32_t>(number);
  return true;
}

}  // namespace tavrel
