// The history file: one JSON line per module that a command worked on,
// appended and never rewritten.
#pragma once

#include <string>

namespace tavrel {

struct Settings;

// The setting history_file, else $XDG_STATE_HOME/tavrel/history.jsonl,
// else ~/.local/state/tavrel/history.jsonl. Empty when none can be named
// (no home folder).
std::string HistoryFilePath(const Settings& settings);

// Appends line and a line end in one write with O_APPEND, then fsync, so
// that runs writing at once never interleave parts of lines and a line
// that was reported written survives a crash. Missing folders are made
// (mode 0700). False with the reason on failure.
bool AppendHistoryLine(const std::string& path, const std::string& line, std::string& error);

// What ties a write's first record to its last: unique on this host
// ("<process id>-<time>-<n>").
std::string NewHistoryWriteId(int n);
// Whether the run that wrote a write's first record (on host, with this
// id) is still running, so the write may be in hand rather than cut short.
bool HistoryWriteInHand(const std::string& host, const std::string& writeId);

}  // namespace tavrel
