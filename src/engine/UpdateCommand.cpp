/*
 * Turns Archive and load into the update command by giving it AskUpdate, which judges each module
 * by its candidate before anything is asked of it. A module whose action writes nothing ends at
 * once: failed when it has no sound image, skipped otherwise. A module that would be written gets
 * a plan naming its default image and a new archive file named from the current time.
 * RunUpdateFirmware runs that spec only where Archive and load is enabled for the targets.
 */
#include "engine/UpdateCommand.h"

#include <ctime>

#include "app/TavrelApp.h"
#include "engine/BatchResult.h"
#include "engine/BatchRunner.h"
#include "engine/CommandEnabling.h"
#include "engine/CommandSpec.h"
#include "engine/Commands.h"
#include "engine/CompletionMessage.h"
#include "menus/MenuTable.h"
#include "engine/ModuleNotes.h"
#include "engine/UpdateCandidates.h"
#include "engine/UpdateChoices.h"

namespace tavrel {

namespace {

PlanAnswer AskUpdate(FirstPass& pass, const SelectedModule& module) {
  const UpdateChoices& choices = pass.options.update;
  const UpdateCandidate candidate =
      UpdateCandidateOf(pass.app, module, choices, UnfinishedWritesOfHistory());
  // Only Update and Downgrade go on. Every other action ends here with a note: the action's name,
  // followed by ", " and the reason when there is one.
  if (!UpdateWrites(candidate.action)) {
    std::string note = UpdateActionName(candidate.action);
    if (!candidate.reason.empty()) note += ", " + candidate.reason;
    // A module without a sound image cannot get what was asked for it.
    const PlanAnswer::Kind kind = candidate.action == UpdateAction::NoImage
                                      ? PlanAnswer::Kind::Failed
                                      : PlanAnswer::Kind::Skipped;
    return {kind, note, {}};
  }
  ModulePlan plan;
  plan.archivePath = UpdateArchivePath(UpdateArchiveFolder(choices), candidate, std::time(nullptr));
  // The archive name carries the time of this ask, and the plan asks that it not exist yet.
  plan.archiveMustBeNew = true;
  plan.firmwarePath = candidate.image;
  pass.batch.UseFile(module, candidate.image);
  const ModuleAnswer answer =
      AskModuleValues(pass.app, pass.dialog, module, candidate.image, plan);
  return AnswerWithValues(answer, std::move(plan));
}

}  // namespace

const CommandSpec& UpdateFirmwareSpec() {
  // Archive and load, with the modules and files chosen by their versions.
  static const CommandSpec plan = [] {
    CommandSpec update = ArchiveAndLoadSpec();
    update.cliName = "update";
    update.history = "update";
    update.title = kUpdateTitle;
    update.ask = AskUpdate;
    return update;
  }();
  return plan;
}

RunOptions UpdateRunOptions(std::optional<bool> verify, bool dryRun, const UpdateChoices& choices) {
  RunOptions options;
  options.verify = verify.value_or(true);
  options.restoreOnFailure = true;
  options.dryRun = dryRun;
  options.update = choices;
  return options;
}

std::optional<BatchReport> RunUpdateFirmware(CTavrelApp& app, const std::vector<int>& targets,
                                             const RunOptions& options) {
  if (!IsCommandEnabled(app, ID_ARCHIVE_AND_LOAD, targets)) return std::nullopt;
  return RunBatch(app, UpdateFirmwareSpec(), targets, options);
}

}  // namespace tavrel
