// `tavrel-sim fault`: gives one module one fault.
#pragma once

#include <string>

#include "model/Mainframe.h"

namespace tavrel::sim {

struct FaultArguments {
  std::string kind;
  std::string value;
  bool timeout = false;
  bool persistent = false;
};

// The kinds, for the help text.
std::string FaultKindsHelp();
// Throws DescriptionError for an unknown kind or a bad value.
void ApplyFault(ModuleDesc& module, const FaultArguments& arguments);

}  // namespace tavrel::sim
