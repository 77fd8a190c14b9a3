// Reading the history file on from where an earlier reader stopped: the
// file is only ever appended to, so what lies before that place is known
// already. The place is checked against the file (the same file, still as
// long, the same last line there); when it does not hold (the file was
// replaced, cut short or rotated), the whole file is read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tavrel {

struct HistoryPlace {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t offset = 0;  // just after the line end of lastLine; 0: the start
  std::string lastLine;      // the whole line before offset, without its line end
};

struct HistoryTail {
  std::string error;      // why the file could not be read; empty when it was
  bool missing = false;   // no file at all
  bool fromStart = false;  // read from the file's start: the place was 0 or did not hold
  HistoryPlace end;        // after the last whole line read
  std::string cutLine;     // a last line without its line end (a crash cut it short)
};

// Gives each whole line after place (without its line end) to take; the
// cut last line is not given but returned. When the place does not hold,
// restart is called before the first line of the file is given. Only a
// regular file is read, and a FIFO in its place does not hold the reader
// up.
HistoryTail ReadHistoryAfter(const std::string& path, const HistoryPlace& place,
                             const std::function<void()>& restart,
                             const std::function<void(const std::string& line)>& take);

}  // namespace tavrel
