// Each found module as the window shows it beside its list line: its state
// and what the details pane says of it. Read from the device array, the
// history file and the last command's report, without a word to any module,
// so it can follow every command and rescan.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "history/HistoryRecord.h"
#include "engine/ModuleState.h"

namespace tavrel {

struct BatchReport;

struct ModuleSummary {
  int deviceIndex = -1;
  int frame = -1;
  int slot = -1;
  std::string position;  // as the lists show it
  std::string where;     // as titles name it: "MF/Slot-1", "Slot 4"
  ModuleState state;
  std::string product;   // the record's name; empty without one
  std::uint16_t modelCode = 0;
  std::string serial;           // empty: none read
  std::string version;          // running; empty: not read
  std::string imageVersion;     // waiting in the firmware folder; empty: none
  std::string debuggerVersion;  // "1.6" in its debugger; else empty
  std::string imageBase;        // "0x00100000 (FLASH)" in its debugger; else empty
  std::vector<HistoryRecord> lastRecords;  // of its place on this host, newest first
  std::string lastArchive;      // the newest archive written of it; empty: none
  std::string keptImage;        // the file to restore it from; empty: none
};

// How many history records a summary keeps.
inline constexpr std::size_t kSummaryRecords = 5;

// Every listed module by device index. last: the report of the window's
// last command (nullptr: none yet); its modules are matched by place, so a
// rescan since does not matter.
std::map<int, ModuleSummary> ModuleSummariesNow(const BatchReport* last);

}  // namespace tavrel
