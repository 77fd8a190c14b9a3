// Select Modules With Newer Firmware: the modules of the upper list that
// tavrel-cli update would write (UpdateCandidates.h), so that Archive and
// load does the rest in the window.
#pragma once

#include <vector>

namespace tavrel {

class CTavrelApp;

// Device indices of the upper list's modules whose default image is newer
// than the firmware they run; nothing else is chosen.
std::vector<int> ModulesWithNewerFirmware(const CTavrelApp& app);

}  // namespace tavrel
