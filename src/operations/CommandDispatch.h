// Running a command of the menus by its identifier, for the front ends.
#pragma once

namespace tavrel {

class CTavrelApp;

// Runs one of the application's commands (firmware commands, password,
// Build LOD file) when IsCommandEnabled allows it. False when it did not
// run: not enabled now, or not a command of the application (the front end
// handles Exit, View and Help itself).
bool RunCommand(CTavrelApp& app, unsigned command);

}  // namespace tavrel
