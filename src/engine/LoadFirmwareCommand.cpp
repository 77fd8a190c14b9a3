// Load firmware (32779): for each highlighted module a .LOD file, made into
// a copy that carries the module's serial number and option word, and sent
// as new firmware.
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

PlanAnswer AskLoad(FirstPass& pass, const SelectedModule& module) {
  const FileChoice choice = pass.files.Ask(CommandFile::OpenFirmware, module);
  if (choice.outcome == FileChoice::Outcome::Failed) return {PlanAnswer::Kind::EndCommand, {}, {}};
  if (choice.outcome == FileChoice::Outcome::Cancelled)
    return {PlanAnswer::Kind::Skipped, kNoteNoFile, {}};
  pass.batch.UseFile(module, choice.path);
  ModulePlan plan;
  plan.firmwarePath = choice.path;
  const ModuleAnswer answer = AskModuleValues(pass.app, pass.dialog, module, choice.path, plan);
  return AnswerWithValues(answer, std::move(plan));
}

}  // namespace

const CommandSpec& LoadFirmwareSpec() {
  static const CommandSpec plan{
      .id = ID_LOAD_FIRMWARE,
      .cliName = "load",
      .history = "load",
      .title = kLoadTitle,
      .dryRunVerb = "load",
      .writes = true,
      .ask = AskLoad,
      .beforeWork = BeforeWork::Pause,
      // A file that cannot be personalised ends the command: the modules
      // already loaded stay loaded, and the lists are not rescanned.
      .steps = {{Step::Personalize, AfterFailure::EndCommand}, {Step::UpdateWindow}, {Step::Send}},
      .writeFailure = WriteFailure::Plain,
      .rescan = Rescan::AfterWork,
      .rescanBeforeEnable = true,
  };
  return plan;
}


}  // namespace tavrel
