// The history file: one JSON line per module that a command worked on,
// appended and never rewritten.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// Reads the history file line by line (without line ends; a last line cut
// short by a crash is given too). Only a regular file is read, and a FIFO
// in its place does not hold the reader up. Empty when the file was read
// to its end; else why not ("not a regular file", strerror's text), with
// missing set when there is no file at all.
std::string ReadHistoryLines(const std::string& path,
                             const std::function<void(const std::string& line)>& take,
                             bool& missing);

// What ties a write's first record to its last: unique on this host
// ("<process id>-<time>-<n>").
std::string NewHistoryWriteId(int n);

// The run that wrote a write's first record, as the record names it.
struct HistoryWriter {
  std::string host;
  std::string writeId;
  std::string bootId;  // the system's boot then; empty in older records
  std::optional<std::uint64_t> processStart;  // clock ticks after boot; none in older records
};
// The run that is writing now, for a write's first record.
HistoryWriter ThisHistoryWriter(std::string host, std::string writeId);

// Whether that run is still at it, so the write may be in hand rather than
// cut short: same host and boot, and its process id names a live process
// (no zombie) that started when it did. A process id handed out again
// after a reboot or to a later program does not count. A record without
// boot and start counts as in hand while its process id lives, unless it
// was written before the system last booted.
bool HistoryWriteInHand(const HistoryWriter& writer);

}  // namespace tavrel
