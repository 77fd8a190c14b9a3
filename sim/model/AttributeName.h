// Names of the VISA attributes a session sets, as fault descriptions write
// them (VI_ATTR_TMO_VALUE), and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel::sim {

// The attribute a name or a number (decimal or 0x hexadecimal) stands for;
// nothing for neither.
std::optional<std::uint32_t> AttributeFromText(const std::string& text);

// The attribute's name when it has one here, else its number in 0x form.
std::string AttributeText(std::uint32_t attribute);

// The names known, for messages.
std::string AttributeNamesHelp();

}  // namespace tavrel::sim
