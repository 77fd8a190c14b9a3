#include "lodfile/OptionWordText.h"

#include "lodfile/HexConversions.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

namespace {
constexpr std::uint32_t kMax = 0xFFFF;
}  // namespace

unsigned ReadOptionWord(const std::string& text, std::uint16_t& value) {
  const bool hex = !text.empty() && (text[0] == 'x' || text[0] == 'X');
  const std::uint32_t base = hex ? 16 : 10;
  // Every character is checked before the value, so a long text of digits
  // and a foreign character gets the character's message.
  for (std::size_t i = hex ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (hex ? !IsHexDigit(c) : (c < '0' || c > '9')) return hex ? kErrNotHex : kErrNotDecimal;
  }
  std::uint32_t number = 0;
  for (std::size_t i = hex ? 1 : 0; i < text.size(); ++i) {
    number = number * base + static_cast<std::uint32_t>(HexDigitValue(text[i]));
    if (number > kMax) return kErrValueTooLarge;  // stops before any overflow
  }
  value = static_cast<std::uint16_t>(number);
  return 0;
}

bool ParseOptionWord(const std::string& text, std::uint16_t& value) {
  const unsigned code = ReadOptionWord(text, value);
  if (code != 0) ShowError(code);
  return code == 0;
}

}  // namespace tavrel
