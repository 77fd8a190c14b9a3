// Position names used by the lists, dialog titles and error reports.
#pragma once

#include <string>

namespace tavrel {

// "MF" for frame 0, "Exp-N" for frames 1 and up, "******" for a negative one.
std::string FrameName(int frame);
// "MF/Slot-3".
std::string SlotName(int frame, int slot);

}  // namespace tavrel
