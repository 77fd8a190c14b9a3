// What the main window says while a command works, so that a user can tell
// that it works and on what.
#pragma once

#include <string>

namespace tavrel {

// "Loading MF/Slot-2…" once the command works on a module (position not
// empty), "Loading firmware…" before. Command 0 stands for the rescan the
// user asked for. UTF-8.
std::string CommandActivityText(unsigned command, const std::string& position);

// Said when the user asks to close the window while a command works.
inline constexpr char kCloseWhileRunningText[] =
    "A command is running: Tavrel can be closed once it has ended.";

}  // namespace tavrel
