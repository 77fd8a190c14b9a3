// Where the view's titles, heading lines and lists go, from its client
// rectangle, the character height H and the widest character width M.
#pragma once

#include <QRect>

namespace tavrel {

struct ViewLayout {
  QRect firstTitle;
  QRect secondTitle;
  QRect firstHeading;
  QRect secondHeading;
  QRect upperList;
  QRect lowerList;
};

constexpr int kBitmapBand = 40;  // the band at the top that holds the picture

// statusBarHeight is taken off the bottom when the status bar shares the
// client rectangle (0 when it lies outside it).
ViewLayout ComputeViewLayout(const QRect& client, int H, int M, int statusBarHeight = 0);

}  // namespace tavrel
