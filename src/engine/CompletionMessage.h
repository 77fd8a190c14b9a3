// The message that ends a firmware command: the result of the last module it
// worked on.
#pragma once

#include <string>
#include <vector>

#include "port/UiPort.h"

namespace tavrel {

// Titles of the commands as the message names them.
inline constexpr char kLoadTitle[] = "Load of firmware";
inline constexpr char kArchiveTitle[] = "Archive of firmware";
inline constexpr char kRestoreTitle[] = "Restore of firmware";
inline constexpr char kArchiveAndLoadTitle[] = "Archive and load of firmware";
inline constexpr char kEditSerialTitle[] = "Edit of serial numbers and options";

// "<title> complete." / "<title> did not complete."; on the Vilk controller
// the request to power down and restart instead.
std::string CompletionText(const std::string& title, bool succeeded, bool onVilk);

// The information beep, then the text in a box owned by the main window,
// caption "Tavrel", OK only, with what became of each module below it
// (moduleLines, see ModuleEndLines) where the front end shows that. The
// text as said.
std::string ReportCompletion(const std::string& title, bool succeeded,
                             const std::vector<std::string>& moduleLines = {});

// How one module of a command ended, as a front end heard of it.
struct ModuleEnd {
  std::string position;  // "MF/Slot-2", "Slot 4"
  ModuleOutcome outcome = ModuleOutcome::Skipped;
  std::string note;      // "archive restored", "left out", ...
  unsigned code = 0;     // the last error shown for the module; 0: none
};

// The lines that say what became of each module under the message that ends
// the command: "MF/Slot-1: complete", "MF/Slot-2: failed (error 168)",
// "MF/Slot-3: skipped, left out", a note in place of the outcome's word.
// None for a single module that simply completed: the message says it all.
std::vector<std::string> ModuleEndLines(const std::vector<ModuleEnd>& ends);

}  // namespace tavrel
