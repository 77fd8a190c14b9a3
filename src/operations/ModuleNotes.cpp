/*
 * Builds the notes that point the user to an archive to restore from, and turns a module's answer
 * into a skip or a failure in the batch.
 */
#include "operations/ModuleNotes.h"

#include "operations/BatchResult.h"

namespace tavrel {

std::string BurnInterruptedRestoreFrom(const std::string& archive) {
  return "burn interrupted, restore from " + archive;
}

std::string LoadFailedRestoreFrom(const std::string& archive) {
  return "load failed, restore from " + archive;
}

void SettleAnswer(BatchResult& batch, const SelectedModule& module, ModuleAnswer answer) {
  switch (answer) {
    // An accepted module is left unsettled, for the transfer pass to settle.
    case ModuleAnswer::Accepted: break;
    case ModuleAnswer::Declined: batch.Skip(module, kNoteDeclined); break;
    case ModuleAnswer::Refused: batch.Fail(module, kNoteSerialUnreadable); break;
  }
}

}  // namespace tavrel
