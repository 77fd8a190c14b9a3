// The one shape of every firmware command: the first pass asks about each
// module it is given, the second works on each module that got a plan. The
// runner owns what all commands share: the per-module outcome and history,
// the interruption check, the dry run, the rescan, re-enabling the window
// and the completion message; it returns what happened, settled before the
// rescan and the completion message.
#pragma once

#include <vector>

#include "engine/BatchReport.h"
#include "engine/RunOptions.h"

namespace tavrel {

class CTavrelApp;
struct CommandSpec;

// targets: device indices, in the order the modules are worked on.
BatchReport RunBatch(CTavrelApp& app, const CommandSpec& spec, const std::vector<int>& targets,
                     const RunOptions& options);

}  // namespace tavrel
