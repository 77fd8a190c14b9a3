// The 32-bit serial number: two letters (or one) and a 22-bit number.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

constexpr std::uint32_t kSerialNumberMax = 4194303;  // 22 bits

// Empty for 0 and 0xFFFFFFFF (no serial number); else "B001234" or "AB01234".
std::string SerialNumberToText(std::uint32_t serial);

}  // namespace tavrel
