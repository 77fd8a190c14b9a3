/*
 * Measures a font's dialog-unit bases, its widest printable-ASCII character, and builds the
 * template font.
 */
#include "ui/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

namespace tavrel {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics fm(font);
  // The average width of the 52 letters, rounded, as the platform defines it.
  const int alphabet =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // For example, a 338-pixel alphabet gives 338/26 = 13, which is twice the average of 6.5, and
  // (13+1)/2 = 7 rounds it up; the floor of 1 keeps X() from returning zero.
  baseX_ = std::max(1, (alphabet / 26 + 1) / 2);
  baseY_ = std::max(1, fm.height());
}

int WidestCharWidth(const QFont& font) {
  const QFontMetrics fm(font);
  int widest = 1;
  for (char16_t c = 0x20; c < 0x7F; ++c) widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
  return widest;
}

QFont DialogFont(int pointSize) {
  QFont font = QApplication::font();
  font.setPointSize(pointSize);
  return font;
}

}  // namespace tavrel
