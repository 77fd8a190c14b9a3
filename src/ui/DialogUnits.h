// Dialog templates measure in dialog units: a quarter of the font's average
// character width horizontally, an eighth of its height vertically. These
// convert them to pixels for a given font.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace tavrel {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int BaseX() const { return baseX_; }
  int BaseY() const { return baseY_; }
  int X(int units) const { return (units * baseX_ + 2) / 4; }
  int Y(int units) const { return (units * baseY_ + 4) / 8; }
  QRect Rect(int x, int y, int width, int height) const {
    return {X(x), Y(y), X(width), Y(height)};
  }
  QSize Size(int width, int height) const { return {X(width), Y(height)}; }

 private:
  int baseX_;
  int baseY_;
};

// The widest character of the font among the printable ASCII ones. The
// font's own maximum counts every glyph it has (symbols twice as wide as any
// letter), which would push the lists far in from the window's edges.
int WidestCharWidth(const QFont& font);

// The font of a dialog template: the system's sans font at the given size.
QFont DialogFont(int pointSize);

}  // namespace tavrel
