/*
 * Runs the two checks after a write. The optional read-back publishes its result for the module's
 * index before its text becomes the note. The module's own checksum query maps its answer onto
 * three outcomes, with a note for each one that is not Confirmed.
 */
#include "engine/WriteFollowUp.h"

#include "instrument/Instrument.h"
#include "engine/ImageVerify.h"
#include "engine/SelectedModules.h"
#include "history/VerifyResult.h"

namespace tavrel {

bool VerifyIfAsked(bool verify, const SelectedModule& module, const std::string& sentFile,
                   std::string& note) {
  note.clear();
  if (!verify) return true;
  const VerifyResult result = VerifyWrittenImage(*module.device, sentFile);
  // Whoever records the run takes the result as it is.
  PublishVerifyResult(module.deviceIndex, result);
  note = VerifyText(result);
  return result.ok;
}

ModuleChecksum CheckModuleChecksum(const SelectedModule& module, std::string& note,
                                   std::string* checksum) {
  char text[kChecksumTextSize] = {};
  const ModuleCommands::Checksum answer = module.device->Commands().CheckChecksum(text);
  // Without a reply the text buffer was never filled, so the caller's checksum is set empty
  // instead of being copied from it.
  if (checksum != nullptr) *checksum = answer == ModuleCommands::Checksum::NoReply ? "" : text;
  switch (answer) {
    case ModuleCommands::Checksum::Good: note.clear(); return ModuleChecksum::Confirmed;
    case ModuleCommands::Checksum::Bad:
      note = std::string("the module reports a checksum error (checksum ") + text + ")";
      return ModuleChecksum::Error;
    case ModuleCommands::Checksum::NoReply: break;
  }
  note = kNoteChecksumNotConfirmed;
  return ModuleChecksum::NotConfirmed;
}

}  // namespace tavrel
