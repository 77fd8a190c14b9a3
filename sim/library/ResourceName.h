// VXI instrument resource names: "VXI0::24::INSTR", "GPIB-VXI1::16::INSTR".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::sim {

struct ParsedResource {
  bool gpibVxi = false;
  int board = 0;
  int address = 0;
  std::string Canonical() const;  // "VXI0::24::INSTR"
};

// Case-insensitive; the board number and "::INSTR" may be left out.
std::optional<ParsedResource> ParseResourceName(std::string_view name);

}  // namespace tavrel::sim
