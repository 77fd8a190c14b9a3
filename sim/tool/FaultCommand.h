// `tavrel-sim fault`: gives one module one fault.
#pragma once

#include <cstdint>
#include <string>

#include "model/Mainframe.h"

namespace tavrel::sim {

struct FaultArguments {
  std::string kind;
  std::string value;
  std::string text;          // reply: the reply text
  std::uint32_t length = 0;  // reply: repeat the text to this many bytes
  std::uint32_t nth = 0;     // fail-set-attribute: only the Nth setting (0: every one)
  bool timeout = false;
  bool persistent = false;
};

// The kinds, for the help text.
std::string FaultKindsHelp();
// Throws DescriptionError for an unknown kind or a bad value.
void ApplyFault(ModuleDesc& module, const FaultArguments& arguments);

}  // namespace tavrel::sim
