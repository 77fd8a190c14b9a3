// The main window's Options menu: "Verify after writing" and "Restore the
// archive when a load fails", checked as the settings file says and saved
// there when the user changes them. The core's commands read them from
// CurrentWriteChecks().
#pragma once

class QMenu;
class QMenuBar;
class QAction;
class QWidget;

namespace tavrel {

constexpr char kVerifyAfterWritingText[] = "Verify after writing";
constexpr char kRestoreOnFailureText[] = "Restore the archive when a load fails";

// Puts the menu into the bar before its last menu (Help) and the settings'
// states into CurrentWriteChecks().
QMenu* AddOptionsMenu(QMenuBar* bar, QWidget* parent);

}  // namespace tavrel
