// Where the view takes its lines from: the core's device array once start-up
// has scanned, anything a test supplies before that.
#pragma once

#include <functional>
#include <map>

#include "engine/InstrumentLists.h"
#include "engine/ModuleSummaries.h"

namespace tavrel {

struct InstrumentListSource {
  std::function<InstrumentLines()> lines;  // the lines of both lists
  std::function<bool()> multiFrame;        // positions by frame and slot
  // Each module's state and details by device index; none: no states shown.
  std::function<std::map<int, ModuleSummary>()> summaries;
};

}  // namespace tavrel
