/*
 * Turns the view's client rectangle, character height H and widest character width M into six
 * rectangles: a title, a heading and a list for each of two halves. The space below the picture
 * band and above the status bar is split in two, with the first set in the upper half and the
 * second set in the lower. Edges keeps every rectangle from having a negative size when the client
 * area is too small.
 */
#include "ui/ViewLayout.h"

#include <algorithm>

namespace tavrel {

namespace {

// A rectangle from left, top, right and bottom edges, the right and bottom
// ones exclusive; never of negative size.
QRect Edges(int left, int top, int right, int bottom) {
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace

ViewLayout ComputeViewLayout(const QRect& client, int H, int M, int statusBarHeight) {
  const int L = client.left();
  const int R = client.left() + client.width();
  const int T = client.top() + kBitmapBand;
  const int B = client.top() + client.height() - statusBarHeight;
  // Rounds down. With T=40 and B=440, half is 200, so the upper list ends at 240 and the second
  // title starts at 240+H.
  const int half = (B - T) / 2;
  const int titleHeight = 3 * H / 2;

  ViewLayout v;
  v.firstTitle = Edges(L + M, T + H / 2, R - M, T + H / 2 + titleHeight);
  v.secondTitle = Edges(L + M, T + half + H, R - M, T + half + H + titleHeight);
  v.firstHeading = Edges(v.firstTitle.left() + M, v.firstTitle.top() + titleHeight,
                         v.firstTitle.left() + v.firstTitle.width() - M,
                         v.firstTitle.top() + titleHeight + H);
  v.secondHeading = Edges(v.secondTitle.left() + M, v.secondTitle.top() + titleHeight,
                          v.secondTitle.left() + v.secondTitle.width() - M,
                          v.secondTitle.top() + titleHeight + H);
  // Each list starts titleHeight below its heading's top, not H below it. With H=16 the heading
  // spans 16 pixels and the list starts 24 below the heading's top.
  v.upperList = Edges(v.firstHeading.left(), v.firstHeading.top() + titleHeight,
                      v.firstHeading.left() + v.firstHeading.width(), T + half);
  v.lowerList = Edges(v.secondHeading.left(), v.secondHeading.top() + titleHeight,
                      v.secondHeading.left() + v.secondHeading.width(), B - H);
  return v;
}

}  // namespace tavrel
