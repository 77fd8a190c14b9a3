// Running a command of the menus by its identifier, for the front ends.
#pragma once

#include <optional>
#include <vector>

#include "engine/BatchReport.h"
#include "engine/RunOptions.h"

namespace tavrel {

class CTavrelApp;

// Runs one of the application's commands (firmware commands, password,
// Build LOD file) on the modules named by targets (device indices, in the
// order given) when IsCommandEnabled allows it. What the firmware commands
// did comes back (an empty report for the others); nothing when it did not
// run: not enabled now, or not a command of the application (the front end
// handles Exit, View and Help itself).
std::optional<BatchReport> RunCommand(CTavrelApp& app, unsigned command,
                                      const std::vector<int>& targets, const RunOptions& options);

}  // namespace tavrel
