// What a found module needs from the user, in one word: the state the
// window's lists, rack picture and details pane show. Settled here from
// what the core knows (the scan, the history, the last command's report) so
// that every front end says the same of a module.
#pragma once

#include <string>

namespace tavrel {

struct HistoryRecord;
struct ModuleReport;
struct UnfinishedWrite;

// Worst first: a module shows the first that holds for it.
enum class ModuleStateKind {
  Interrupted,     // a write began and never ended: restore it
  WriteFailed,     // its last write failed after the erase: restore it
  ChecksumBad,     // it reported a checksum error
  Unknown,         // no record in TAVREL.DAT, or another program holds it
  NotInDebugMode,  // runs its application: Tavrel cannot write it
  NewerImage,      // the firmware folder holds a later version for it
  Current,         // nothing to do
};

// What the core knows of one module, as plain values.
struct ModuleStateFacts {
  bool hasRecord = false;
  bool inUse = false;  // another program holds its lock
  bool debugMode = false;
  std::string version;       // running "2.3"; empty: not read
  std::string imageVersion;  // of the image waiting in the firmware folder; empty: none
  bool imageNewer = false;   // that image is a later version than it runs
  // The newest history record of its place; nullptr: none.
  const HistoryRecord* lastRecord = nullptr;
  // Its write the history shows unfinished; nullptr: none.
  const UnfinishedWrite* unfinished = nullptr;
  // What the window's last command did to it; nullptr: not a target.
  const ModuleReport* report = nullptr;
  bool reportWrites = false;  // that command writes firmware
};

// The action that fits a state, for the details pane's one button.
enum class NextAction { None, Restore, LoadNewer, AskChecksum };

struct ModuleState {
  ModuleStateKind kind = ModuleStateKind::Current;
  std::string words;    // the list's state column: "Write failed"
  std::string detail;   // a sentence or two for the tooltip and the details pane
  std::string restoreFrom;  // the file to restore from; empty: none known
  NextAction action = NextAction::None;
};

ModuleState StateOf(const ModuleStateFacts& facts);

// The state column's words of a kind: "Current", "Newer image", ...
const char* ModuleStateWords(ModuleStateKind kind);

}  // namespace tavrel
