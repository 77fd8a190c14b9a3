/*
 * Builds the update command as a copy of Archive and load's plan, with a per-module question that
 * picks each module's default image by version. RunUpdateFirmware points plannedArchives at the
 * caller's map for the length of the batch, so AskUpdate can record each archive path by device
 * index.
 */
#include "operations/UpdateCommand.h"

#include <ctime>

#include "app/TavrelApp.h"
#include "operations/BatchResult.h"
#include "operations/BatchRunner.h"
#include "operations/CommandEnabling.h"
#include "operations/CommandPlan.h"
#include "operations/Commands.h"
#include "operations/CompletionMessage.h"
#include "operations/MenuTable.h"
#include "operations/ModuleNotes.h"
#include "operations/UpdateCandidates.h"
#include "operations/UpdateChoices.h"

namespace tavrel {

namespace {

// The run's archive names, for the front end that started it.
std::map<int, std::string>* plannedArchives = nullptr;

PlanAnswer AskUpdate(FirstPass& pass, const SelectedModule& module) {
  const UpdateChoices& choices = CurrentUpdateChoices();
  const UpdateCandidate candidate = UpdateCandidateOf(pass.app, module, choices);
  // Modules the action does not write end here with a note naming the action and, when given, its
  // reason; only NoImage counts as failed, the other actions as skipped.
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
  // The archive path comes from the run itself: product, serial, version and current UTC time,
  // plus a numeric suffix when that name is taken.
  plan.archivePath = UpdateArchivePath(UpdateArchiveFolder(choices), candidate, std::time(nullptr));
  plan.archiveMustBeNew = true;
  plan.firmwarePath = candidate.image;
  // Recorded at planning time, and only while a RunUpdateFirmware call has set plannedArchives.
  if (plannedArchives != nullptr) (*plannedArchives)[module.deviceIndex] = plan.archivePath;
  pass.batch.UseFile(module, candidate.image);
  const ModuleAnswer answer =
      AskModuleValues(pass.app, pass.dialog, module, candidate.image, plan);
  return AnswerWithValues(answer, std::move(plan));
}

}  // namespace

const CommandPlan& UpdateFirmwarePlan() {
  // Archive and load, with the modules and files chosen by their versions.
  static const CommandPlan plan = [] {
    CommandPlan update = ArchiveAndLoadPlan();
    update.history = "update";
    update.title = kUpdateTitle;
    update.ask = AskUpdate;
    return update;
  }();
  return plan;
}

bool RunUpdateFirmware(CTavrelApp& app, std::map<int, std::string>& archives) {
  // Checked against Archive and load's own enabling, since the update runs that plan.
  if (!IsCommandEnabled(app, ID_ARCHIVE_AND_LOAD)) return false;
  // Clears plannedArchives on every exit from this scope, including an exception from RunBatch, so
  // no pointer to the caller's map outlives the call.
  struct Listening {
    explicit Listening(std::map<int, std::string>& to) { plannedArchives = &to; }
    ~Listening() { plannedArchives = nullptr; }
  } listening(archives);
  RunBatch(app, UpdateFirmwarePlan());
  return true;
}

}  // namespace tavrel
