// The folders that start-up settles and the commands and help read.
// Thread: the core's, touched by the thread that runs the core (the GUI's
// worker while a job is in hand); the GUI thread reads it only between jobs.
#pragma once

#include <string>

namespace tavrel {

// Each is written by start-up (the application object, on the thread that
// runs the core) before the main window exists, and only read after that.

// Working directory at start: TAVREL.DAT, FIRMWARE and ARCHIVE live below it.
extern std::string g_szStartDir;
// Where the firmware commands start when they offer image files.
extern std::string g_szFirmwareDir;
// The help file, in the start directory; the help viewer reads it on the GUI
// thread.
extern std::string g_szHelpPath;

}  // namespace tavrel
