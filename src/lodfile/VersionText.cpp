/*
 * ReadVersion checks the text's shape, then its digits, then each value against 255, and returns a
 * message code. ParseVersion shows that code and turns it into a boolean.
 */
#include "lodfile/VersionText.h"

#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

namespace {

constexpr int kMaxPart = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal value of digits, held at kMaxPart + 1 once it is beyond the range.
int DigitsValue(const std::string& digits) {
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // Stopping at 256 keeps a long digit string from overflowing int; "300" runs 3, 30, 300 and is
    // returned as 256.
    if (value > kMaxPart) return kMaxPart + 1;
  }
  return value;
}

}  // namespace

unsigned ReadVersion(const std::string& text, int& major, int& minor) {
  if (text.empty() || !IsDigit(text[0])) return kErrVersionMalformed;
  const std::size_t point = text.find('.');
  // A point as the last character, as in "1.", is malformed; a second point, as in "1.2.3", fails
  // the digit check on the minor part.
  if (point == std::string::npos || point + 1 >= text.size()) return kErrVersionMalformed;
  const std::string majorDigits = text.substr(0, point);
  const std::string minorDigits = text.substr(point + 1);
  for (char c : majorDigits)
    if (!IsDigit(c)) return kErrVersionMalformed;
  for (char c : minorDigits)
    if (!IsDigit(c)) return kErrVersionMalformed;
  const int majorValue = DigitsValue(majorDigits);
  const int minorValue = DigitsValue(minorDigits);
  if (majorValue > kMaxPart || minorValue > kMaxPart) return kErrVersionTooLarge;
  major = majorValue;
  minor = minorValue;
  return 0;
}

bool ParseVersion(const std::string& text, int& major, int& minor) {
  const unsigned code = ReadVersion(text, major, minor);
  if (code != 0) ShowError(code);
  return code == 0;
}

}  // namespace tavrel
