// A firmware command described as data for the batch runner: its names,
// how it asks about each module in the first pass, the steps of its second
// pass, and where it differs from the others (what happens before the work,
// after a failed write, when the lists are rescanned).
#pragma once

#include <string>
#include <vector>

#include "engine/ChosenFiles.h"
#include "engine/ModulePlan.h"
#include "engine/RunOptions.h"
#include "forms/SerialOptionForm.h"

namespace tavrel {

class BatchResult;
class CTavrelApp;
struct SelectedModule;

// One module's answer to the first pass.
struct PlanAnswer {
  enum class Kind {
    Ready,           // plan settled: the module is worked on
    Skipped,         // the user left it out (note says why)
    Failed,          // it cannot be worked on (reported; note says why)
    FailedAndEnd,    // it failed and the command ends here
    EndCommand,      // the command ends here (reported), nothing worked on
  } kind = Kind::Skipped;
  std::string note;
  ModulePlan plan;
};

// What the first pass shares across modules.
struct FirstPass {
  CTavrelApp& app;
  BatchResult& batch;
  const RunOptions& options;
  ChosenFiles files;  // no archive of the run may overwrite another chosen file
  SerialOptionForm dialog;
  bool answered = false;  // the user gave an answer that may lead to a write
};

using AskModule = PlanAnswer (*)(FirstPass& pass, const SelectedModule& module);

enum class Step {
  Archive,             // the module's firmware into plan.archivePath
  ArchiveToTemporary,  // the module's firmware into a temporary file
  Personalize,         // a copy of the image with the plan's serial number and options
  UpdateWindow,        // repaint the main window
  Pause,               // the pause before a transfer (keystrokes taken out)
  Send,                // the image into the module, then verify when asked
  Checksum,            // the module's own checksum, said in a box of its own
};

// What a failed step does to the rest of the command. A write that went
// through but did not read back moves on to the next module in every command.
enum class AfterFailure {
  NextModule,
  EndCommand,         // no rescan, no completion message
  EndWithCompletion,  // "... did not complete." under the step's title
};

struct StepRule {
  Step step;
  AfterFailure afterFailure = AfterFailure::NextModule;
  // The completion title on EndWithCompletion; nullptr: the command's.
  const char* completionTitle = nullptr;
};

// Between the two passes, so that keystrokes typed during the questions do
// not reach the window once the work starts.
enum class BeforeWork { Nothing, FlushKeyboard, Pause };

// What a failed write leaves the user with.
enum class WriteFailure {
  Plain,           // the note says what failed
  RestoreArchive,  // the run's own archive goes back when asked, else is named
  KeepImage,       // the image sent is kept in the archive folder and named
};

// When the lists are rescanned after the work (never in a dry run).
enum class Rescan {
  Never,
  AfterWork,    // once a module's turn started
  AfterAnswer,  // once the first pass got an answer that may lead to a write
};

struct CommandSpec {
  unsigned id;             // the menu command (MenuTable.h)
  const char* cliName;     // tavrel-cli's name for it ("load", "set-serial", ...)
  const char* history;     // the command's name in the history ("load", ...)
  const char* title;       // as the completion message names the command
  const char* dryRunVerb;  // "load", "restore", ... as a dry run says it
  bool writes;             // it may erase a module
  AskModule ask;
  BeforeWork beforeWork = BeforeWork::Nothing;
  std::vector<StepRule> steps;
  WriteFailure writeFailure = WriteFailure::Plain;
  bool waitCursorOnArchive = false;
  Rescan rescan = Rescan::Never;
  bool rescanBeforeEnable = false;  // else the window is enabled first
  bool endMessage = true;           // ends with "<title> complete." once a module was worked on
};

}  // namespace tavrel
