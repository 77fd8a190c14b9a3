/*
 * Builds position names from frame and slot numbers; SlotName prefixes FrameName, so frame 2, slot
 * 5 gives "Exp-2/Slot-5".
 */
#include "values/Position.h"

namespace tavrel {

std::string FrameName(int frame) {
  if (frame < 0) return "******";
  if (frame == 0) return "MF";
  return "Exp-" + std::to_string(frame);
}

std::string SlotName(int frame, int slot) { return FrameName(frame) + "/Slot-" + std::to_string(slot); }

}  // namespace tavrel
