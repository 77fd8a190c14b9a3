#include "history/LastHistoryRecords.h"

#include "platform/HistoryFile.h"

namespace tavrel {

LastHistoryRecords ReadLastHistoryRecords(const std::string& historyFile) {
  LastHistoryRecords last;
  if (historyFile.empty()) return last;
  bool missing = false;
  // Oldest first: a later record of a place replaces the one before.
  const std::string problem = ReadHistoryLines(
      historyFile,
      [&last](const std::string& line) {
        if (std::optional<HistoryRecord> record = ParseHistoryLine(line))
          if (record->frame >= 0 && record->slot >= 0)
            last.byPlace[{record->frame, record->slot}] = std::move(*record);
      },
      missing);
  if (!missing) last.problem = problem;
  return last;
}

}  // namespace tavrel
