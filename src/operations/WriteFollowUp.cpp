/*
 * Runs the optional steps after a module write: the read-back verify, the module's own checksum
 * query, and the restore of its archive after a failed load, each turned into a note line. The
 * verify and restore steps consult CurrentWriteChecks at call time, and every verify result is
 * also published by device index.
 */
#include "operations/WriteFollowUp.h"

#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "operations/ImageVerify.h"
#include "operations/ModuleNotes.h"
#include "operations/SelectedModules.h"
#include "operations/VerifyResult.h"
#include "operations/WriteChecks.h"
#include "report/ErrorReporting.h"

namespace tavrel {

namespace {

std::string WithCode(const std::string& text, unsigned code) {
  // A code of 0 adds nothing; otherwise ("load failed", 168) gives "load failed [168]".
  return code == 0 ? text : text + " [" + std::to_string(code) + "]";
}

// Reads the image back and tells whoever records results; the verify line.
VerifyResult VerifyModule(const SelectedModule& module, const std::string& sentFile) {
  const VerifyResult result = VerifyWrittenImage(*module.device, sentFile);
  PublishVerifyResult(module.deviceIndex, result);
  return result;
}

}  // namespace

bool VerifyIfAsked(const SelectedModule& module, const std::string& sentFile, std::string& note) {
  note.clear();
  // With verify off the result counts as success with an empty note, so callers need not check the
  // setting.
  if (!CurrentWriteChecks().verify) return true;
  const VerifyResult result = VerifyModule(module, sentFile);
  note = VerifyText(result);
  return result.ok;
}

ModuleChecksum CheckModuleChecksum(const SelectedModule& module, std::string& note) {
  char text[kChecksumTextSize] = {};
  switch (module.device->Commands().CheckChecksum(text)) {
    case ModuleCommands::Checksum::Good: note.clear(); return ModuleChecksum::Confirmed;
    case ModuleCommands::Checksum::Bad:
      note = std::string("the module reports a checksum error (checksum ") + text + ")";
      return ModuleChecksum::Error;
    case ModuleCommands::Checksum::NoReply: break;
  }
  // NoReply, and any value the switch does not return on, ends here as NotConfirmed with the
  // standard warning.
  note = kNoteChecksumNotConfirmed;
  return ModuleChecksum::NotConfirmed;
}

std::string NoteAfterFailedLoad(const SelectedModule& module, const std::string& archive,
                                const std::string& verifyFailure, unsigned loadErrorCode,
                                int accessLevel) {
  // Without restore on failure nothing is sent; the note only points to the archive to restore
  // from.
  if (!CurrentWriteChecks().restoreOnFailure)
    return verifyFailure.empty() ? LoadFailedRestoreFrom(archive)
                                 : verifyFailure + ", restore from " + archive;
  // The note begins with the verify line when there is one, else "load failed" with the load's
  // error code.
  const std::string failed =
      (verifyFailure.empty() ? WithCode("load failed", loadErrorCode) : verifyFailure) + "; ";
  LastErrorCode restoreError;
  // The archive was read from this module moments ago: it is the module's
  // own, whatever the failed load left in its flash.
  if (module.device->Firmware().ArchiveFileToInst(archive, kSendArchive, accessLevel) != TransferResult::Done)
    return failed + WithCode("archive " + archive + " could not be restored", restoreError.Code()) +
           ", restore from " + archive;
  std::string note = failed + "archive " + archive + " restored";
  // With verify on, the restored archive is read back too; a failed read-back ends the note there,
  // without the checksum query.
  if (CurrentWriteChecks().verify) {
    const VerifyResult result = VerifyModule(module, archive);
    note += ", " + (result.ok ? std::string("verified") : VerifyText(result));
    if (!result.ok) return note;
  }
  // The restore is a write too: the module's own checksum has the last word.
  std::string checksumNote;
  // Only a result other than Confirmed adds to the note; Confirmed leaves it ending in "restored"
  // or "verified".
  if (CheckModuleChecksum(module, checksumNote) != ModuleChecksum::Confirmed)
    note += ", " + checksumNote;
  return note;
}

}  // namespace tavrel
