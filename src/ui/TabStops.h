// The five tab stops of the instrument lists, in dialog template units
// (a quarter of the average character width u), measured in the lists' font.
#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace tavrel {

using TabStopArray = std::array<int, 5>;

// width gives the pixel width of a text in the lists' font; u is that
// font's horizontal dialog base unit.
TabStopArray ComputeTabStops(bool multiFrame, int u,
                             const std::function<int(const QString&)>& width);

// Pixel positions of the stops (stop x u / 4), counted from a line's left.
QList<qreal> TabStopPixels(const TabStopArray& stops, int u);

}  // namespace tavrel
