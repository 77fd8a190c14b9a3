// One line of the history file: what one command did to one module. Read
// back by tavrel-cli history and the window's history view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "instrument/ModuleEvents.h"
#include "history/VerifyResult.h"

namespace tavrel {

// A file the command read or wrote, as it was when the module's part ended.
struct HistoryFileUse {
  std::string path;
  std::optional<std::uint64_t> size;   // none: it could not be read
  std::optional<std::string> sha256;   // lowercase hexadecimal
};

struct HistoryRecord {
  std::string time;     // UTC, "2026-12-13T05:20:31Z"
  std::string user;
  std::string host;
  std::string command;  // "load", "archive", "restore", "archive-load", "set-serial", "checksum"
  std::string position; // as the lists show it: "MF/Slot-1" or "1"
  int frame = -1;
  int slot = -1;
  std::uint16_t modelCode = 0;
  std::string product;             // empty: the module has no record
  std::string serialNumber;        // as found; empty: none
  std::string serialNumberAfter;   // as written; empty: not written or unknown
  std::string versionBefore;       // firmware "2.4"; empty: unknown
  std::string versionAfter;        // empty: unknown (a write that failed)
  std::optional<HistoryFileUse> file;     // the firmware or archive sent
  std::optional<HistoryFileUse> archive;  // the archive written
  std::string result;              // "complete", "failed", "skipped", "writing" or "interrupted"
  std::string note;                // what the command said beside the result
  std::vector<unsigned> messages;  // codes of the error messages shown for it
  std::optional<VerifyResult> verify;
  // The module's last answer to the checksum query in the command (after a
  // write, its own check of the image); none when it was not asked.
  std::optional<ChecksumReading> checksum;
  // A write: the file the module can be restored from until it completed
  // (none once it did), and what ties the record written as the write
  // began to the one written at its end.
  std::optional<HistoryFileUse> kept;
  std::string writeId;
  // Why this write, beside its command: "rollback" (the run's archive going
  // back after a failed load); empty: the command's own write.
  std::string reason;
  // A write that ended with the module possibly holding part of an image:
  // warned of at every start until a later write of the module completes.
  bool partial = false;
  // Of a write's first record: the boot and the start of the process that
  // wrote it, which tell a write still in hand from one cut short by a
  // kill or a power cut whose process id now names another process.
  std::string bootId;
  std::optional<std::uint64_t> processStart;
  // Who signed the image written, as the signature policy found it: none
  // when it was not checked (policy off), empty when no trusted key had.
  std::optional<std::string> signedBy;
};

// The result of the record written as a module's write begins, and what
// such a record without its end is read back as.
inline constexpr char kHistoryWriting[] = "writing";
inline constexpr char kHistoryInterrupted[] = "interrupted";
// The reason of a write that sends a run's archive back after its load failed.
inline constexpr char kHistoryRollback[] = "rollback";

// The line as written (no line end) and back. A line that is not a record
// (not JSON, or without time, command, position or result) gives nothing.
std::string HistoryLine(const HistoryRecord& record);
nlohmann::json HistoryJson(const HistoryRecord& record);
std::optional<HistoryRecord> ParseHistoryLine(const std::string& line);

// The current time as records carry it.
std::string HistoryTimeNow();

}  // namespace tavrel
