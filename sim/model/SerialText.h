// Reads the text form of a serial number ("B001234", "AB01234").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel::sim {

// One or two letters and a number up to 4194303; nullopt for anything else.
std::optional<std::uint32_t> ParseSerialText(const std::string& text);

}  // namespace tavrel::sim
