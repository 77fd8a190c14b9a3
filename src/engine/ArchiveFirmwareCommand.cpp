// Archive firmware (32780): each highlighted module's firmware into a .LOD
// archive file of the user's choice. The modules are left as they were.
#include "app/TavrelApp.h"
#include "engine/BatchRunner.h"
#include "engine/CommandSpec.h"
#include "engine/Commands.h"
#include "engine/CompletionMessage.h"
#include "menus/MenuTable.h"
#include "engine/ModuleNotes.h"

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

const CommandSpec& ArchiveFirmwareSpec() {
  static const CommandSpec plan{
      .id = ID_ARCHIVE_FIRMWARE,
      .cliName = "archive",
      .history = "archive",
      .title = kArchiveTitle,
      .dryRunVerb = "archive",
      .writes = false,
      .ask = AskArchive,
      .beforeWork = BeforeWork::FlushKeyboard,
      .steps = {{Step::Archive}},
      .rescan = Rescan::Never,
  };
  return plan;
}


}  // namespace tavrel
