/*
 * Builds the notes a command gives one module beside its outcome: the two restore-from texts, and
 * how a first-pass answer becomes a ready, skipped or failed plan answer.
 */
#include "engine/ModuleNotes.h"

#include <utility>

namespace tavrel {

std::string BurnInterruptedRestoreFrom(const std::string& archive) {
  return "burn interrupted, restore from " + archive;
}

std::string LoadFailedRestoreFrom(const std::string& archive) {
  return "load failed, restore from " + archive;
}

PlanAnswer AnswerWithValues(ModuleAnswer answer, ModulePlan plan) {
  switch (answer) {
    case ModuleAnswer::Accepted: return {PlanAnswer::Kind::Ready, {}, std::move(plan)};
    case ModuleAnswer::Declined: return {PlanAnswer::Kind::Skipped, kNoteDeclined, {}};
    case ModuleAnswer::Refused: return {PlanAnswer::Kind::Failed, kNoteSerialUnreadable, {}};
    case ModuleAnswer::FileRefused: return {PlanAnswer::Kind::Failed, kNoteFileRefused, {}};
  }
  // Reached only for a value outside the four named answers.
  return {};
}

}  // namespace tavrel
