/*
 * Maps between the VISA attributes a fault description may name and their numbers, using one table
 * of five settable attributes in both directions. Text becomes a number by table name first, then
 * as an unsigned decimal, octal or 0x number. A number becomes its table name, or else zero-padded
 * 0x hex. The help text lists the same table.
 */
#include "model/AttributeName.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "visa/VisaTypes.h"

namespace tavrel::sim {
namespace {

struct Named {
  const char* name;
  std::uint32_t attribute;
};

constexpr Named kSettable[] = {
    {"VI_ATTR_TMO_VALUE", VI_ATTR_TMO_VALUE},
    {"VI_ATTR_SEND_END_EN", VI_ATTR_SEND_END_EN},
    {"VI_ATTR_TERMCHAR", VI_ATTR_TERMCHAR},
    {"VI_ATTR_TERMCHAR_EN", VI_ATTR_TERMCHAR_EN},
    {"VI_ATTR_SUPPRESS_END_EN", VI_ATTR_SUPPRESS_END_EN},
};

}  // namespace

std::optional<std::uint32_t> AttributeFromText(const std::string& text) {
  for (const Named& n : kSettable)
    if (text == n.name) return n.attribute;
  // A leading minus is refused here because strtoull would accept it and wrap it into a large
  // value.
  if (text.empty() || text[0] == '-') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  // The whole text must be consumed, and zero is refused. "12abc" and "0x1FFFFFFFF" give nothing;
  // "0x1A" gives 26.
  if (*end != '\0' || errno == ERANGE || value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string AttributeText(std::uint32_t attribute) {
  for (const Named& n : kSettable)
    if (attribute == n.attribute) return n.name;
  // "0x", eight digits and the terminator need 11 chars, which fit in 16; 26 becomes "0x0000001A".
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", attribute);
  return text;
}

std::string AttributeNamesHelp() {
  std::string help;
  // Gives "VI_ATTR_TMO_VALUE, VI_ATTR_SEND_END_EN, ..." with no comma before the first name.
  for (const Named& n : kSettable) help += (help.empty() ? "" : ", ") + std::string(n.name);
  return help + " or a number";
}

}  // namespace tavrel::sim
