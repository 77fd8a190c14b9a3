// The main window's Options menu: "Verify after writing" and "Restore the
// archive when a load fails", checked as the settings file says and saved
// there when the user changes them. The window gives them to every command
// it runs (WindowRunOptions).
#pragma once

#include "engine/RunOptions.h"

class QMenu;
class QMenuBar;
class QAction;
class QWidget;

namespace tavrel {

// What the Options menu holds now: read back, restore on failure, dry run.
// Thread: the GUI's; the command in hand got its own copy.
struct WriteChecks {
  bool verify = false;
  bool restoreOnFailure = false;
  bool dryRun = false;
};
WriteChecks& CurrentWriteChecks();

// The options of a command the window starts now.
RunOptions WindowRunOptions();

// "&" marks the mnemonic, as in the other menus.
constexpr char kVerifyAfterWritingText[] = "&Verify after writing";
constexpr char kRestoreOnFailureText[] = "&Restore the archive when a load fails";
// Their status-bar prompts.
constexpr char kVerifyAfterWritingPrompt[] =
    "Read each module back after writing and compare it with what was sent";
constexpr char kRestoreOnFailurePrompt[] =
    "Write the archive back into a module whose load failed";

// Puts the menu into the bar before its last menu (Help) and the settings'
// states into CurrentWriteChecks().
QMenu* AddOptionsMenu(QMenuBar* bar, QWidget* parent);

}  // namespace tavrel
