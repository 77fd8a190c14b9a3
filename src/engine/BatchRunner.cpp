#include "engine/BatchRunner.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/BatchResult.h"
#include "engine/CommandPause.h"
#include "engine/CommandSpec.h"
#include "engine/CompletionMessage.h"
#include "engine/InstrumentListRefresh.h"
#include "engine/ModuleNotes.h"
#include "engine/ModuleTurn.h"
#include "engine/SelectedModules.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"

namespace tavrel {

namespace {

struct PlannedModule {
  const SelectedModule* module;
  ModulePlan plan;
};

void BeforeSecondPass(BeforeWork what) {
  switch (what) {
    case BeforeWork::Nothing: break;
    case BeforeWork::FlushKeyboard: FlushKeyboardAndUpdate(); break;
    case BeforeWork::Pause: PauseBeforeTransfers(); break;
  }
}

// The first pass; false when the command ends before any work.
bool AskEveryModule(FirstPass& pass, const CommandSpec& command,
                    const std::vector<SelectedModule>& modules, std::vector<PlannedModule>& planned) {
  for (const SelectedModule& module : modules) {
    pass.batch.Concern(module);
    // A Cancel of the run (or a signal) asks about no further module.
    if (InterruptionRequested()) {
      pass.batch.Skip(module, kNoteRunCancelled);
      continue;
    }
    PlanAnswer answer = command.ask(pass, module);
    switch (answer.kind) {
      case PlanAnswer::Kind::Ready: planned.push_back({&module, std::move(answer.plan)}); break;
      case PlanAnswer::Kind::Skipped: pass.batch.Skip(module, answer.note); break;
      case PlanAnswer::Kind::Failed: pass.batch.Fail(module, answer.note); break;
      case PlanAnswer::Kind::FailedAndEnd: pass.batch.Fail(module, answer.note); return false;
      case PlanAnswer::Kind::EndCommand: return false;
    }
  }
  return true;
}

// A run that wrote nothing because the user left every module out (No, or
// no file) or its file was refused ends with its summary too, so that it
// never ends in silence. Update says each module's action on its own: a
// module that is current is no failure of it.
bool NothingDoneAsAsked(const CommandSpec& command, const BatchReport& report) {
  if (command.cliName == std::string("update")) return false;
  for (const ModuleReport& m : report.modules) {
    if (m.outcome == ModuleOutcome::Failed) return true;
    if (m.outcome == ModuleOutcome::Skipped &&
        (m.note == kNoteDeclined || m.note == kNoteNoFile || m.note == kNoteNoValidFirmware ||
         m.note == kNoteRunCancelled))
      return true;
  }
  return false;
}

// The message the run ends with, said once the report is settled.
void EndWith(BatchResult& batch, const std::string& title) {
  batch.Finish();
  const BatchReport& report = batch.Report();
  batch.Ended(ReportCompletion(title, report.AllComplete(), ModuleEndLines(ModuleEnds(report))));
}

}  // namespace

BatchReport RunBatch(CTavrelApp& app, const CommandSpec& command, const std::vector<int>& targets,
                     const RunOptions& options) {
  const std::vector<SelectedModule> modules = ModulesOf(targets);
  BatchResult batch(modules, command, options);
  FirstPass pass{app, batch, options, {}, {}};
  std::vector<PlannedModule> planned;
  if (!AskEveryModule(pass, command, modules, planned)) return batch.TakeReport();

  BeforeSecondPass(command.beforeWork);

  bool started = false;
  for (const PlannedModule& entry : planned) {
    if (InterruptionRequested()) break;
    started = true;
    batch.Concern(*entry.module);
    const TurnEnd end = RunModuleTurn(app, command, options, batch, *entry.module, entry.plan);
    if (end.kind == TurnEnd::Kind::EndCommand) return batch.TakeReport();  // reported; no rescan
    if (end.kind == TurnEnd::Kind::EndWithCompletion) {
      EndWith(batch, end.completionTitle);
      return batch.TakeReport();
    }
  }

  // The report is settled before a rescan renumbers the modules.
  batch.Finish();
  const bool rescan = !options.dryRun && ((command.rescan == Rescan::AfterWork && started) ||
                                          (command.rescan == Rescan::AfterAnswer && pass.answered));
  if (rescan && command.rescanBeforeEnable) RefreshInstrumentLists();
  Ui().EnableMainWindow(true);
  if (rescan && !command.rescanBeforeEnable) RefreshInstrumentLists();
  if (!options.dryRun && command.endMessage &&
      (batch.Report().worked || NothingDoneAsAsked(command, batch.Report())))
    EndWith(batch, command.title);
  return batch.TakeReport();
}

}  // namespace tavrel
