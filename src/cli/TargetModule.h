// A module that a command of tavrel-cli acts on: where it is, what the
// command line says for it, and what was shown about it.
#pragma once

#include <string>
#include <vector>

#include "cli/CliOptions.h"

namespace tavrel::cli {

struct TargetModule {
  int listPosition = -1;  // entry of the upper list
  int deviceIndex = -1;   // in the device array
  int frame = -1;
  int slot = -1;
  std::string position;   // as the list shows it
  const ModuleRequest* request = nullptr;
};

}  // namespace tavrel::cli
