// Archive firmware (32780): each highlighted module's firmware into a .LOD
// archive file of the user's choice. The modules are left as they were.
#include "app/TavrelApp.h"
#include "operations/BatchRunner.h"
#include "operations/CommandPlan.h"
#include "operations/Commands.h"
#include "operations/CompletionMessage.h"
#include "operations/ModuleNotes.h"

namespace tavrel {

namespace {

PlanAnswer AskArchive(FirstPass& pass, const SelectedModule& module) {
  const FileChoice choice = pass.files.Ask(CommandFile::SaveArchive, module);
  if (choice.outcome == FileChoice::Outcome::Failed) return {PlanAnswer::Kind::EndCommand, {}, {}};
  if (choice.outcome != FileChoice::Outcome::Chosen)
    return {PlanAnswer::Kind::Skipped, kNoteNoFile, {}};
  ModulePlan plan;
  plan.archivePath = choice.path;
  return {PlanAnswer::Kind::Ready, {}, std::move(plan)};
}

}  // namespace

const CommandPlan& ArchiveFirmwarePlan() {
  static const CommandPlan plan{
      .history = "archive",
      .title = kArchiveTitle,
      .dryRunVerb = "archive",
      .ask = AskArchive,
      .beforeWork = BeforeWork::FlushKeyboard,
      .steps = {{Step::Archive}},
      .rescan = Rescan::Never,
  };
  return plan;
}

void OnArchiveFirmware(CTavrelApp& app) { RunBatch(app, ArchiveFirmwarePlan()); }

}  // namespace tavrel
