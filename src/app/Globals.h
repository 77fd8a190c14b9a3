// Process-wide state that start-up settles and every subsystem reads.
// Thread: the core's, touched by the thread that runs the core (the GUI's
// worker while a job is in hand); the GUI thread reads it only between jobs.
#pragma once

#include <string>

#include "visa/VisaTypes.h"

namespace tavrel {

// Working directory at start: TAVREL.DAT, FIRMWARE and ARCHIVE live below it.
extern std::string g_szStartDir;
// Where the firmware commands start when they offer image files.
extern std::string g_szFirmwareDir;
// The help file, in the start directory.
extern std::string g_szHelpPath;
// The default resource-manager session; every module session comes from it.
extern ViSession g_viDefaultRM;

}  // namespace tavrel
