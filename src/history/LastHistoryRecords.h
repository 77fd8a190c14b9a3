// The newest record of the history file for each place (frame, slot): what
// was last done to the module there, for a report of what each module is.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "history/HistoryRecord.h"

namespace tavrel {

using ModulePlace = std::pair<int, int>;  // frame, slot

struct LastHistoryRecords {
  std::map<ModulePlace, HistoryRecord> byPlace;
  // Why the file could not be read to its end; empty when it could, and
  // when there is none yet.
  std::string problem;
};

// Lines that are no record are passed over, as the history command does.
LastHistoryRecords ReadLastHistoryRecords(const std::string& historyFile);

}  // namespace tavrel
