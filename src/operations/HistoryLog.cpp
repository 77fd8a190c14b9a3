#include "operations/HistoryLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "platform/HistoryFile.h"
#include "platform/UniqueFd.h"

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
      if (!HistoryWriteInHand(r.host, r.writeId)) r.result = kHistoryInterrupted;
    }
    folded.push_back(std::move(r));
  }
  records = std::move(folded);
}

}  // namespace

HistoryReading ReadHistoryFile(const std::string& path) {
  HistoryReading reading;
  // O_NONBLOCK: a FIFO in its place must not hold the reader up.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) {
    if (errno == ENOENT)
      reading.missing = true;
    else
      reading.error = std::strerror(errno);
    return reading;
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    reading.error = "not a regular file";
    return reading;
  }

  std::string pending;
  std::size_t number = 0;
  auto take = [&](const std::string& line) {
    ++number;
    if (line.empty()) return;  // a blank line is no record and no harm
    if (auto record = ParseHistoryLine(line))
      reading.records.push_back(std::move(*record));
    else
      reading.badLines.push_back(number);
  };
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reading.error = std::strerror(errno);
      return reading;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        take(pending);
        pending.clear();
      } else {
        pending += buffer[i];
      }
    }
  }
  // A last line without its line end was cut short by a crash; it is
  // reported like any other line that is no record.
  if (!pending.empty()) take(pending);
  FoldWrites(reading.records);
  return reading;
}

}  // namespace tavrel
