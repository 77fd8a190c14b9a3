// The 125 x 40 product picture at the top left of the main window, drawn by
// the program itself in the sixteen classic colours.
#pragma once

#include <QPixmap>

namespace tavrel {

constexpr int kProductBitmapWidth = 125;
constexpr int kProductBitmapHeight = 40;

// Null when no picture can be made (no graphics system).
QPixmap ProductBitmap();

}  // namespace tavrel
