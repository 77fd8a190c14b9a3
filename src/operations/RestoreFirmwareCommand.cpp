// Restore archived firmware (32781): an archive file sent back into each
// highlighted module; the send refuses a file made from another module. A
// module that holds no valid firmware takes its archive only after the user
// confirmed it.
#include "app/TavrelApp.h"
#include "operations/BatchResult.h"
#include "operations/BatchRunner.h"
#include "operations/CommandPlan.h"
#include "operations/Commands.h"
#include "operations/CompletionMessage.h"
#include "operations/ModuleNotes.h"
#include "operations/RecoveryQuestion.h"

namespace tavrel {

namespace {

PlanAnswer AskRestore(FirstPass& pass, const SelectedModule& module) {
  const FileChoice choice = pass.files.Ask(CommandFile::OpenArchive, module);
  if (choice.outcome == FileChoice::Outcome::Failed) return {PlanAnswer::Kind::EndCommand, {}, {}};
  if (choice.outcome != FileChoice::Outcome::Chosen)
    return {PlanAnswer::Kind::Skipped, kNoteNoFile, {}};
  pass.answered = true;
  ModulePlan plan;
  plan.firmwarePath = choice.path;
  plan.mode = kSendArchive;
  switch (AskRecovery(module, choice.path)) {
    case Recovery::NotNeeded: break;
    case Recovery::Confirmed: plan.mode = kSendRecovery; break;
    case Recovery::Declined: return {PlanAnswer::Kind::Skipped, kNoteNoValidFirmware, {}};
    case Recovery::Failed: return {PlanAnswer::Kind::Failed, {}, {}};
  }
  pass.batch.UseFile(module, choice.path);
  return {PlanAnswer::Kind::Ready, {}, std::move(plan)};
}

}  // namespace

const CommandPlan& RestoreFirmwarePlan() {
  static const CommandPlan plan{
      .history = "restore",
      .title = kRestoreTitle,
      .dryRunVerb = "restore",
      .ask = AskRestore,
      .beforeWork = BeforeWork::Nothing,
      .steps = {{Step::Send}},
      .writeFailure = WriteFailure::Plain,
      .rescan = Rescan::AfterAnswer,
      .rescanBeforeEnable = true,
  };
  return plan;
}

void OnRestoreFirmware(CTavrelApp& app) { RunBatch(app, RestoreFirmwarePlan()); }

}  // namespace tavrel
