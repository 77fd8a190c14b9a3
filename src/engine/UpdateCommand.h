// Update firmware: Archive and load of each highlighted module whose
// default image is newer than what it runs (UpdateCandidates.h), with the
// archive named by the run, never chosen, and never over an existing file.
// Not a menu command: tavrel-cli's update runs it; the window selects the
// same modules and leaves the rest to Archive and load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/BatchReport.h"
#include "engine/RunOptions.h"

namespace tavrel {

class CTavrelApp;
struct CommandSpec;

inline constexpr char kUpdateTitle[] = "Update of firmware";

const CommandSpec& UpdateFirmwareSpec();

// What an update asks of a run: each write read back unless told not to,
// and a module whose load fails gets its archive back at once.
RunOptions UpdateRunOptions(std::optional<bool> verify, bool dryRun, const UpdateChoices& choices);

// Runs the update over the targets (device indices) when Archive and load
// could run on them; nothing (nothing done) when it could not. Each
// module's archive is in its report once its archive step ran.
std::optional<BatchReport> RunUpdateFirmware(CTavrelApp& app, const std::vector<int>& targets,
                                             const RunOptions& options);

}  // namespace tavrel
