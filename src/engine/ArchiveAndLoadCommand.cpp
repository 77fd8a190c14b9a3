// Archive and load (32778): each highlighted module's present firmware is
// saved to an archive file, then new firmware is loaded into it. A module is
// written only after its archive was saved whole, and no archive of the run
// can overwrite another one or a firmware file of the run.
#include "app/TavrelApp.h"
#include "engine/BatchResult.h"
#include "engine/BatchRunner.h"
#include "engine/CommandSpec.h"
#include "engine/Commands.h"
#include "engine/CompletionMessage.h"
#include "menus/MenuTable.h"
#include "engine/ModuleNotes.h"

namespace tavrel {

namespace {

PlanAnswer AskArchiveAndLoad(FirstPass& pass, const SelectedModule& module) {
  ModulePlan plan;
  const FileChoice archive = pass.files.Ask(CommandFile::SaveArchive, module);
  if (archive.outcome == FileChoice::Outcome::Failed) return {PlanAnswer::Kind::EndCommand, {}, {}};
  if (archive.outcome == FileChoice::Outcome::Cancelled)
    return {PlanAnswer::Kind::Skipped, kNoteNoFile, {}};
  plan.archivePath = archive.path;

  const FileChoice load = pass.files.Ask(CommandFile::OpenFirmware, module);
  if (load.outcome == FileChoice::Outcome::Failed) return {PlanAnswer::Kind::EndCommand, {}, {}};
  if (load.outcome == FileChoice::Outcome::Cancelled)
    return {PlanAnswer::Kind::Skipped, kNoteNoFile, {}};
  plan.firmwarePath = load.path;
  pass.batch.UseFile(module, load.path);
  const ModuleAnswer answer = AskModuleValues(pass.app, pass.dialog, module, load.path, plan);
  return AnswerWithValues(answer, std::move(plan));
}

}  // namespace

const CommandSpec& ArchiveAndLoadSpec() {
  static const CommandSpec plan{
      .id = ID_ARCHIVE_AND_LOAD,
      .cliName = "archive-load",
      .history = "archive-load",
      .title = kArchiveAndLoadTitle,
      .dryRunVerb = "load",
      .writes = true,
      .ask = AskArchiveAndLoad,
      .beforeWork = BeforeWork::Pause,
      // A module whose archive or copy fails is untouched; so is every module
      // after it.
      .steps = {{Step::Archive, AfterFailure::EndWithCompletion},
                {Step::Personalize, AfterFailure::EndWithCompletion},
                {Step::Pause},
                {Step::Send}},
      .writeFailure = WriteFailure::RestoreArchive,
      .waitCursorOnArchive = true,
      .rescan = Rescan::AfterWork,
      .rescanBeforeEnable = false,
  };
  return plan;
}


}  // namespace tavrel
