// What a module does for the AccessWatch of its faults at each counted
// access: files beside the mainframe that a test can wait on or read.
#pragma once

#include <cstdint>
#include <string>

#include "model/Mainframe.h"

namespace tavrel::sim {

// The file that holds the count of one kind ("writes", "reads",
// "registers") of accesses to the module, with count-accesses.
std::string AccessCountPath(const std::string& directory, const ModuleDesc& module, const char* kind);
// The file that is there while the module waits before a paused access.
std::string PausePath(const std::string& directory, const ModuleDesc& module);

// Called with the access's own fault (module.faults.write, .read or
// .registers) and its number, before it is done. With a pause at this
// access it writes PausePath ("write 7") and waits until the file is gone,
// for a minute at most, so that a test finds the caller stopped right there.
void WatchAccess(const ModuleDesc& module, const std::string& directory, const AccessFault& fault,
                 std::uint32_t count);

}  // namespace tavrel::sim
