// The lines of the main window's two instrument lists as a front end shows
// them: the core decides which list each module goes to and its text.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

struct ListLine {
  std::string text;
  int deviceIndex = -1;  // index of the device in the device array

  bool operator==(const ListLine&) const = default;
};

struct InstrumentLines {
  std::vector<ListLine> supported;    // upper list: modules in debug mode
  std::vector<ListLine> unsupported;  // lower list: every other module
  bool multiFrame = false;            // positions as frame/slot names
};

}  // namespace tavrel
