/*
 * Runs a CommandPlan over the highlighted modules in two passes. AskEveryModule calls the plan's
 * ask for each module, keeps a ModulePlan for Ready answers and settles the rest in the
 * BatchResult; FailedAndEnd or EndCommand stops the command before any work. After the plan's
 * before-work step, RunModuleTurn handles each planned module until an interruption or a turn that
 * ends the command. The rescan, window re-enabling and completion message then follow the plan's
 * flags.
 */
#include "operations/BatchRunner.h"

#include <utility>
#include <vector>

#include "operations/BatchResult.h"
#include "operations/CommandPause.h"
#include "operations/CommandPlan.h"
#include "operations/CompletionMessage.h"
#include "operations/DryRun.h"
#include "operations/InstrumentListRefresh.h"
#include "operations/ModuleTurn.h"
#include "operations/SelectedModules.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"

namespace tavrel {

namespace {

struct PlannedModule {
  // Points into RunBatch's modules vector, which outlives every PlannedModule.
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
bool AskEveryModule(FirstPass& pass, const CommandPlan& command,
                    const std::vector<SelectedModule>& modules, std::vector<PlannedModule>& planned) {
  for (const SelectedModule& module : modules) {
    pass.batch.Concern(module);
    PlanAnswer answer = command.ask(pass, module);
    switch (answer.kind) {
      case PlanAnswer::Kind::Ready: planned.push_back({&module, std::move(answer.plan)}); break;
      case PlanAnswer::Kind::Skipped: pass.batch.Skip(module, answer.note); break;
      case PlanAnswer::Kind::Failed: pass.batch.Fail(module, answer.note); break;
      case PlanAnswer::Kind::FailedAndEnd: pass.batch.Fail(module, answer.note); return false;
      // The module is left unsettled here, so BatchResult's destructor reports it as skipped.
      case PlanAnswer::Kind::EndCommand: return false;
    }
  }
  return true;
}

}  // namespace

void RunBatch(CTavrelApp& app, const CommandPlan& command) {
  const std::vector<SelectedModule> modules = HighlightedModules();
  BatchResult batch(modules, command.history);
  // The pass carries the app and batch to each ask; its answered flag later decides an AfterAnswer
  // rescan.
  FirstPass pass{app, batch, {}, {}};
  std::vector<PlannedModule> planned;
  if (!AskEveryModule(pass, command, modules, planned)) return;

  BeforeSecondPass(command.beforeWork);

  bool started = false;
  bool worked = false;
  for (const PlannedModule& entry : planned) {
    // Interruption is honoured only between modules, never inside a turn.
    if (InterruptionRequested()) break;
    started = true;
    batch.Concern(*entry.module);
    const TurnEnd end = RunModuleTurn(app, command, batch, *entry.module, entry.plan);
    worked = worked || end.worked;
    // Returning here skips the rescan, the re-enabling and the completion message.
    if (end.kind == TurnEnd::Kind::EndCommand) return;  // reported; no rescan
    if (end.kind == TurnEnd::Kind::EndWithCompletion) {
      ReportCompletion(end.completionTitle, false);
      return;
    }
  }

  const bool dryRun = DryRunRequested();
  // A dry run never rescans. AfterWork needs a turn to have started, while AfterAnswer needs only
  // a first-pass answer, even if no module was then worked on.
  const bool rescan = !dryRun && ((command.rescan == Rescan::AfterWork && started) ||
                                  (command.rescan == Rescan::AfterAnswer && pass.answered));
  // rescanBeforeEnable chooses whether the lists are refreshed before or after the window is
  // enabled again.
  if (rescan && command.rescanBeforeEnable) RefreshInstrumentLists();
  Ui().EnableMainWindow(true);
  if (rescan && !command.rescanBeforeEnable) RefreshInstrumentLists();
  // The message appears only after real work, and reports success only if every module completed.
  if (worked && !dryRun) ReportCompletion(command.title, batch.AllComplete());
}

}  // namespace tavrel
