// Installing the menu bar of the access level on the main window.
#pragma once

#include <functional>

namespace tavrel {

struct MenuBar;

// Hands the menu of the level (0..3) to install. A level outside 0..3
// reports "Internal Error" (171) and installs nothing; a window that
// refuses the menu (install returns false) reports 173. The program goes on
// with whatever menu the window has, so this always succeeds.
bool InstallMenuForLevel(int level, const std::function<bool(const MenuBar&)>& install);

}  // namespace tavrel
