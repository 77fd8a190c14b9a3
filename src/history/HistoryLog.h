// Reading the history file back, for tavrel-cli history and the window's
// history view. It never changes the file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "history/HistoryRecord.h"

namespace tavrel {

struct HistoryReading {
  // In file order, newest last. A write is one record, its end; a write
  // that began and never ended is one record with the result "interrupted"
  // and the file to restore from in kept.
  std::vector<HistoryRecord> records;
  std::vector<std::size_t> badLines;   // numbers (from 1) of lines that are no record
  bool missing = false;                // no history file yet: no command has run
  std::string error;                   // why the file could not be read; empty when it was
};

HistoryReading ReadHistoryFile(const std::string& path);

}  // namespace tavrel
