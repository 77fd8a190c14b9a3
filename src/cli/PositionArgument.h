// A module position as the instrument lists show it: the slot alone ("3")
// on a system of one frame, frame and slot ("MF/Slot-3", "Exp-1/Slot-5")
// on a system of several.
#pragma once

#include <optional>
#include <string>

namespace tavrel::cli {

struct PositionSpec {
  bool hasFrame = false;  // given as frame/slot
  int frame = 0;
  int slot = 0;
};

// Nothing when the text is not a position at all. Frame names are taken
// without regard to letter case.
std::optional<PositionSpec> ParsePosition(const std::string& text);

// Whether a module at frame/slot is the one the position names. A bare slot
// names a module only on a system of one frame, where the lists show it so.
bool PositionNames(const PositionSpec& spec, bool multiFrame, int frame, int slot);

}  // namespace tavrel::cli
