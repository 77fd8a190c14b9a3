// Update firmware: Archive and load of each highlighted module whose
// default image is newer than what it runs (UpdateCandidates.h), with the
// archive named by the run, never chosen, and never over an existing file.
// Not a menu command: tavrel-cli's update runs it; the window selects the
// same modules and leaves the rest to Archive and load.
#pragma once

#include <map>
#include <string>

namespace tavrel {

class CTavrelApp;
struct CommandPlan;

inline constexpr char kUpdateTitle[] = "Update of firmware";

const CommandPlan& UpdateFirmwarePlan();

// Runs the update over the highlighted modules when Archive and load could
// run on them; false (nothing done) when it could not. archives receives,
// by device index, the archive file each module was given (written only
// when its archive step ran).
bool RunUpdateFirmware(CTavrelApp& app, std::map<int, std::string>& archives);

}  // namespace tavrel
