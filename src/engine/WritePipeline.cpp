#include "engine/WritePipeline.h"

#include <unistd.h>

#include <optional>

#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "instrument/SendFileCheck.h"
#include "lodfile/FileHeader.h"
#include "engine/ArchiveIntegrityGuard.h"
#include "engine/BatchResult.h"
#include "engine/FirmwareTrustGuard.h"
#include "engine/KeptImage.h"
#include "engine/RunOptions.h"
#include "engine/SelectedModules.h"
#include "engine/WriteFollowUp.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

inline constexpr char kNoteStoppedBeforeErase[] =
    "stopped before the erase, the instrument is unchanged";
inline constexpr char kNoteHistoryNotWritten[] =
    "the history file could not record the start of the write, the instrument was not written";

}  // namespace

WritePipeline::WritePipeline(const CTavrelApp& app, BatchResult& batch, const SelectedModule& module,
                             const RunOptions& options)
    : app_(app), batch_(batch), module_(module), options_(options) {}

WritePipeline::~WritePipeline() { DropKeptCopy(); }

void WritePipeline::DropKeptCopy() {
  if (keptIsCopy_) {
    DropArchiveDigest(keptCopy_);
    ::unlink(keptCopy_.c_str());
  }
  keptIsCopy_ = false;
}

WriteOutcome WritePipeline::Write(const WriteRequest& request) {
  WriteOutcome out;
  // The guards, in order; the first that says no ends the write.
  using Guard = bool (WritePipeline::*)(const WriteRequest&, WriteOutcome&);
  static constexpr Guard kGuardsBeforeRehearsal[] = {
      &WritePipeline::FitsModule,
      &WritePipeline::SignedAsThePolicyAsks,
      &WritePipeline::ArchiveAsWritten,
  };
  static constexpr Guard kGuardsBeforeErase[] = {
      &WritePipeline::NoStopAsked,
      &WritePipeline::KeepBeforeErase,
      &WritePipeline::HistorySaysWriting,
  };
  // From here on the run ends with its completion message, a refusal too.
  if (!options_.dryRun) batch_.Worked();
  for (const Guard guard : kGuardsBeforeRehearsal)
    if (!(this->*guard)(request, out)) return out;
  if (options_.dryRun) {
    out.end = WriteEnd::Rehearsed;
    return out;
  }
  for (const Guard guard : kGuardsBeforeErase)
    if (!(this->*guard)(request, out)) return out;
  Transfer(request, out);
  if (out.end == WriteEnd::Good) CheckWritten(request, out);
  Ui().ShowStatusLine({});
  if (out.end == WriteEnd::Good) DropKeptCopy();
  return out;
}

// The send's own checks of the whole file against the module: a file it
// refuses is not kept, and the module is not touched.
bool WritePipeline::FitsModule(const WriteRequest& request, WriteOutcome& out) {
  CFileHeader header;
  if (!OpenFileForSend(*module_.device, request.image, request.mode, request.accessLevel, header)) {
    out.end = WriteEnd::Refused;  // the check's message was shown
    return false;
  }
  fileModel_ = static_cast<std::uint16_t>(header.GetModelID());
  fileSerial_ = header.GetSerialNumber();
  fileIsArchive_ = header.GetFileType() == ARCHIVE_FILE;
  return true;
}

// An image from outside the module (a load's file) is written only with the
// signature the administrator's policy asks for: said, and the module
// failed, when not.
bool WritePipeline::SignedAsThePolicyAsks(const WriteRequest& request, WriteOutcome& out) {
  if (request.plan == nullptr || FirmwareTrustAllows(batch_, module_, *request.plan)) return true;
  out.end = WriteEnd::Refused;
  return false;
}

// An archive goes back only as it was written, unless confirmed.
bool WritePipeline::ArchiveAsWritten(const WriteRequest& request, WriteOutcome& out) {
  if (request.plan == nullptr || ArchiveMayBeRestored(app_, batch_, module_, *request.plan)) return true;
  out.end = WriteEnd::Refused;
  return false;
}

// Once a stop was asked for, nothing more is erased.
bool WritePipeline::NoStopAsked(const WriteRequest&, WriteOutcome& out) {
  if (!InterruptionRequested()) return true;
  out.end = WriteEnd::Stopped;
  out.note = kNoteStoppedBeforeErase;
  return false;
}

// The exact image about to be written, kept where a restore takes it
// from; the user is told where. Nothing is erased when it cannot be kept.
bool WritePipeline::KeepBeforeErase(const WriteRequest& request, WriteOutcome& out) {
  const bool blank = HoldsNoValidImage(module_.device->serialnumber, module_.device->modelCode);
  KeptImageOwner owner;
  owner.modelCode = blank ? fileModel_ : module_.device->modelCode;
  owner.serialNumber = request.serialNumber != 0 ? SerialNumberToText(request.serialNumber)
                       : !fileSerial_.empty()    ? fileSerial_
                                                 : SerialNumberToText(module_.device->serialnumber);
  if (request.mode != kSendNewFirmware && fileIsArchive_) {
    out.kept = request.image;  // an archive already: the restore's own source
  } else {
    std::string error;
    const std::optional<std::string> kept = KeepImageForRestore(request.image, owner, error);
    if (!kept) {
      out.end = WriteEnd::Refused;
      out.note = "the image to be written could not be kept for a restore (" + error +
                 "), the instrument was not written";
      return false;
    }
    out.kept = keptCopy_ = *kept;
    keptIsCopy_ = true;
    KeepArchiveDigest(keptCopy_);
  }
  // A stop asked for while the image was being kept still erases nothing.
  if (!NoStopAsked(request, out)) return false;
  Ui().ShowStatusLine(module_.TitleName() + ": until the write completes, the image is kept in " + out.kept);
  return true;
}

bool WritePipeline::HistorySaysWriting(const WriteRequest& request, WriteOutcome& out) {
  if (batch_.Writing(module_, request.serialNumber, out.kept, request.reason)) return true;
  out.end = WriteEnd::Refused;
  out.note = kNoteHistoryNotWritten;
  return false;
}

void WritePipeline::Transfer(const WriteRequest& request, WriteOutcome& out) {
  LastErrorCode shown;
  bool erased = false;
  const TransferResult sent =
      module_.device->Firmware().ArchiveFileToInst(request.image, request.mode, request.accessLevel, &erased);
  out.transferCode = shown.Code();
  if (sent == TransferResult::Done) {
    out.end = WriteEnd::Good;
  } else if (!erased) {
    out.end = WriteEnd::Stopped;
    out.note = InterruptionRequested() ? kNoteStoppedBeforeErase : "";
  } else {
    out.end = WriteEnd::NotBurned;
  }
}

// After a burn that went through: the read-back when asked, then the
// module's own checksum.
void WritePipeline::CheckWritten(const WriteRequest& request, WriteOutcome& out) {
  std::string verifyNote;
  if (!VerifyIfAsked(options_.verify, module_, request.image, verifyNote)) {
    out.end = WriteEnd::ReadBackDiffers;
    out.note = verifyNote;
    return;
  }
  std::string checksumNote;
  if (CheckModuleChecksum(module_, checksumNote) == ModuleChecksum::Error) {
    out.end = WriteEnd::ChecksumError;
    out.note = checksumNote;
    return;
  }
  out.note = verifyNote.empty() || checksumNote.empty() ? verifyNote + checksumNote
                                                        : verifyNote + "; " + checksumNote;
}

}  // namespace tavrel
