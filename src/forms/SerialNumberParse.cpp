#include "forms/SerialNumberParse.h"

#include <cctype>
#include <cstdlib>

#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
}  // namespace

unsigned ReadSerialNumber(const std::string& text, std::uint32_t& value) {
  if (text.empty() || !IsUpperLetter(text[0])) return kErrSerialFirstNotAlpha;
  const bool twoLetters = text.size() > 1 && IsUpperLetter(text[1]);
  const char* digits = text.c_str() + (twoLetters ? 2 : 1);
  char* end = nullptr;
  const long number = std::strtol(digits, &end, 10);
  if (end == digits) return kErrSerialInvalid;
  // A negative number taken as unsigned is above the limit too.
  if (number < 0 || static_cast<unsigned long>(number) > kSerialNumberMax)
    return kErrSerialDigitsTooLarge;
  const std::uint32_t first = static_cast<std::uint32_t>(text[0] - 'A');
  const std::uint32_t second = twoLetters ? static_cast<std::uint32_t>(text[1] - 'A') : 31u;
  const std::uint32_t parsed = (first << 27) | (second << 22) | static_cast<std::uint32_t>(number);
  // 0 stands for "no serial number": a module given it would be skipped
  // without a word, so the text is refused as invalid.
  if (parsed == 0) return kErrSerialInvalid;
  value = parsed;
  return 0;
}

bool ParseSerialNumber(std::string& text, std::uint32_t& value) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const unsigned code = ReadSerialNumber(text, value); code != 0) {
    ShowError(code);
    return false;
  }
  return true;
}

}  // namespace tavrel
