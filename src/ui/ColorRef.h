// Colours as the core writes them: 0x00BBGGRR.
#pragma once

#include <QColor>
#include <cstdint>

namespace tavrel {

inline QColor ColorFromRef(std::uint32_t colorRef) {
  return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
}

}  // namespace tavrel
