// Dispatching only the keyboard input that waits, during the core's short
// waits.
//
// Qt has no "peek only keyboard messages": input arrives through one queue.
// So the pump processes the pending events once with a filter installed on
// the application that lets through what keeps windows alive (paint, expose,
// resize, timers) and key events for windows other than the main window,
// and swallows the rest of the user's input:
//  - pointer input (mouse, wheel, touch, tablet, drag and drop, context
//    menus): the main window is disabled during these waits and would refuse
//    it anyway; swallowing it keeps clicks made during a transfer from acting
//    once the transfer is over;
//  - key events aimed at the main window, and shortcut activations: no key
//    typed during a wait may start a command or act on the lists (re-entering
//    the command that is running);
//  - close requests: a window must not go away under a running command.
// Keys for the progress dialogs and the help viewer (F1, scrolling) still
// work.
#pragma once

class QWidget;

namespace tavrel {

// Processes what is waiting, once; returns at once when nothing is.
// mainWindow may be null (before the window exists).
void PumpKeyboardEvents(QWidget* mainWindow);

}  // namespace tavrel
