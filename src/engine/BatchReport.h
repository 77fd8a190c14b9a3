// What a firmware command did, module by module: the one account that the
// window's end box, tavrel-cli's lines and JSON, and the history all render.
// Settled before any rescan renumbers the modules or the end message shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "instrument/ModuleEvents.h"
#include "history/VerifyResult.h"
#include "port/UiPort.h"

namespace tavrel {

struct ModuleReport {
  int deviceIndex = -1;
  int frame = -1;
  int slot = -1;
  std::string position;  // as the lists show it: "MF/Slot-1", or "4" in one frame
  std::string where;     // as titles name it: "MF/Slot-1", "Slot 4"
  ModuleOutcome outcome = ModuleOutcome::Skipped;
  bool reached = false;  // settled by the command, not left when it ended
  std::string note;
  std::vector<unsigned> codes;  // the error messages shown for it, in order
  std::string file;             // the image sent into it
  std::string archive;          // the archive written of it
  std::string kept;             // where to restore it from after a failed write
  std::optional<VerifyResult> verify;
  std::optional<ChecksumReading> checksum;  // its last answer to the checksum query
  std::string versionBefore;  // "2.4"; empty: unknown
  std::string versionAfter;   // empty: unknown (a failed write)
};

struct BatchReport {
  std::string command;  // the command's history name ("load", ...)
  bool dryRun = false;
  bool worked = false;  // a module was read or written for real
  std::vector<ModuleReport> modules;  // every target, in the order given
  // The message the command ended with; empty when it ended without one.
  std::string completionText;

  // Every module completed (and there was at least one).
  bool AllComplete() const;
  // Some module was not just left out.
  bool AnyWorkedOn() const;
  const ModuleReport* Find(int deviceIndex) const;
};

// What the end message says of each module, from the report.
struct ModuleEnd;
std::vector<ModuleEnd> ModuleEnds(const BatchReport& report);

}  // namespace tavrel
