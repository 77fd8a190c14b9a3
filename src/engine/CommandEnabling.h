// When each command of the menus may run: asked when a menu opens, and
// again before a command runs, so that no front end can start a command its
// level or state does not allow.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

class CTavrelApp;

// False for a command that the menu of the application's access level does
// not hold. Otherwise: the five Execute commands while one of the targets
// (device indices: the modules a front end has chosen) runs its debugger;
// Build LOD file once the password was accepted; Change Serial number &
// Options when both hold; every other item of the menu always.
bool IsCommandEnabled(const CTavrelApp& app, unsigned command, const std::vector<int>& targets);

// Whether the menu of the application's access level holds the command.
bool LevelMenuHasCommand(const CTavrelApp& app, unsigned command);

// The access level as the status bar names it: "Standard access", or the
// level's name and whether its code has opened its commands ("Service
// access: locked", "Engineering access: unlocked"). Empty for a level
// outside 0..3.
std::string AccessLevelText(int level, bool unlocked);
// The confirmation once the level's code was accepted ("Access code
// accepted: Service commands unlocked.").
std::string AccessCodeAcceptedText(int level);

}  // namespace tavrel
