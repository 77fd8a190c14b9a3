// The one shape of every firmware command: the first pass asks about each
// highlighted module, the second works on each module that got a plan. The
// runner owns what all commands share: the per-module outcome and history,
// the interruption check, the dry run, the rescan, re-enabling the window
// and the completion message.
#pragma once

namespace tavrel {

class CTavrelApp;
struct CommandPlan;

void RunBatch(CTavrelApp& app, const CommandPlan& plan);

}  // namespace tavrel
