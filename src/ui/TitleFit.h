// Windows wide enough for their title: the window manager draws the title
// in its own bar beside the window's icon and buttons and cuts what does not
// fit, so a narrow dialog with a long title ("Tavrel - Reading from
// Exp-1/Slot-12") would lose the part that names the module.
#pragma once

#include <QString>

class QWidget;

namespace tavrel {

// The width a window needs for the window manager to show the whole title:
// the title in a bold title-bar font, plus room for the bar's icon, its
// buttons, their spacing and the frame's borders.
int TitleBarWidth(const QString& title);

// The room TitleBarWidth() leaves beside the text.
int TitleBarDecorationWidth();

// Makes the window at least TitleBarWidth() of its title wide. A window of
// fixed size grows on both sides, its controls keeping their place in the
// middle; any other window gets that minimum width.
void FitWindowToTitle(QWidget* window);

}  // namespace tavrel
