#include "history/HistoryLog.h"

#include <set>
#include <utility>

#include "platform/HistoryFile.h"

namespace tavrel {

namespace {

// A write leaves two records, one as it begins and one at its end: only
// the end is shown, and a beginning without its end (the run was killed,
// the machine went down) is shown as an interrupted write, unless the run
// that began it is still running.
void FoldWrites(std::vector<HistoryRecord>& records) {
  std::set<std::string> ended;
  for (const HistoryRecord& r : records)
    if (r.result != kHistoryWriting && !r.writeId.empty()) ended.insert(r.writeId);
  std::vector<HistoryRecord> folded;
  folded.reserve(records.size());
  for (HistoryRecord& r : records) {
    if (r.result == kHistoryWriting) {
      if (ended.count(r.writeId) != 0) continue;
      // A run still at it is writing; any other was cut short.
      if (!HistoryWriteInHand({r.host, r.writeId, r.bootId, r.processStart}))
        r.result = kHistoryInterrupted;
    }
    folded.push_back(std::move(r));
  }
  records = std::move(folded);
}

}  // namespace

HistoryReading ReadHistoryFile(const std::string& path) {
  HistoryReading reading;
  std::size_t number = 0;
  // A last line without its line end was cut short by a crash; it is
  // reported like any other line that is no record.
  const std::string error = ReadHistoryLines(
      path,
      [&](const std::string& line) {
        ++number;
        if (line.empty()) return;  // a blank line is no record and no harm
        if (auto record = ParseHistoryLine(line))
          reading.records.push_back(std::move(*record));
        else
          reading.badLines.push_back(number);
      },
      reading.missing);
  if (reading.missing) return reading;
  if (!error.empty()) {
    reading.error = error;
    return reading;
  }
  FoldWrites(reading.records);
  return reading;
}

}  // namespace tavrel
