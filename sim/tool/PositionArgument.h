// Reads the position a tavrel-sim command names: "MF/Slot-3",
// "Exp-1/Slot-2", "0/3" (frame/slot) or a resource name.
#pragma once

#include <string>

#include "model/Mainframe.h"

namespace tavrel::sim {

// The module at that position, or nullptr with the reason in `error`.
ModuleDesc* FindPosition(Mainframe& mainframe, const std::string& position, std::string& error);

}  // namespace tavrel::sim
