/*
 * Each column takes the wider of its sample and its heading in pixels, turned into quarter units
 * of u, plus 8 units of gap. Each stop adds this to the one before it. With u = 7 and 63 pixels:
 * 63 * 4 / 7 = 36, and the first stop is 44. TabStopPixels turns 44 back into 44 * 7 / 4 = 77
 * pixels.
 */
#include "ui/TabStops.h"

#include <algorithm>

namespace tavrel {

TabStopArray ComputeTabStops(bool multiFrame, int u,
                             const std::function<int(const QString&)>& width) {
  struct Column {
    const char* sample;
    const char* heading;
  };
  const Column columns[5] = {
      {"VANDELORN", "Manufacture"},
      {"XQVM9XXMMDSO", "Product"},
      {multiFrame ? "MMMMMM/MMMMMMM" : "MM", multiFrame ? "Frame/Slot" : "Slot"},
      {"MMMMMMM", "Serial #"},
      {"WW.WW", "FW Rev"},
  };
  // A zero or negative u becomes 1, so the divisions below cannot divide by zero.
  if (u <= 0) u = 1;
  TabStopArray stops{};
  int previous = 0;
  for (int i = 0; i < 5; ++i) {
    const int pixels = std::max(width(QString::fromLatin1(columns[i].sample)),
                                width(QString::fromLatin1(columns[i].heading)));
    // The long frame/slot sample would leave a wide gap; it counts three
    // quarters.
    const int units = (i == 2 && multiFrame) ? pixels * 3 / u : pixels * 4 / u;
    stops[static_cast<std::size_t>(i)] = previous + units + 8;
    previous = stops[static_cast<std::size_t>(i)];
  }
  return stops;
}

QList<qreal> TabStopPixels(const TabStopArray& stops, int u) {
  QList<qreal> pixels;
  // Integer arithmetic: the result is whole pixels, rounded down.
  for (int stop : stops) pixels << static_cast<qreal>(stop * u / 4);
  return pixels;
}

}  // namespace tavrel
