#include "operations/ModuleTurn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "instrument/SendFileCheck.h"
#include "lodfile/FileHeader.h"
#include "lodfile/Personalize.h"
#include "modules/ModuleRecord.h"
#include "operations/ArchiveIntegrityGuard.h"
#include "operations/BatchResult.h"
#include "operations/CommandPause.h"
#include "operations/CommandPlan.h"
#include "operations/DryRun.h"
#include "operations/FirmwareTrustGuard.h"
#include "operations/KeptImage.h"
#include "operations/ModuleNotes.h"
#include "operations/SelectedModules.h"
#include "operations/WriteFollowUp.h"
#include "platform/Interruption.h"
#include "platform/StdioFile.h"
#include "platform/TempFiles.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

// One module's turn: the files it makes live as long as the turn, so they
// go however it ends.
class Turn {
 public:
  Turn(CTavrelApp& app, const CommandPlan& command, BatchResult& batch,
       const SelectedModule& module, const ModulePlan& plan)
      : app_(app), command_(command), batch_(batch), module_(module), plan_(plan) {}

  TurnEnd Run() {
    for (const StepRule& rule : command_.steps) {
      if (!Do(rule.step)) return Failed(rule);
      if (settled_) return end_;
    }
    // An archive of a module that finds its own image bad is no sound one.
    if (!archiveNote_.empty())
      batch_.Fail(module_, archiveNote_);
    else
      batch_.Complete(module_);
    return end_;
  }

 private:
  bool Do(Step step) {
    switch (step) {
      case Step::Archive: return Archive();
      case Step::ArchiveToTemporary: return ArchiveToTemporary();
      case Step::Personalize: return Personalize();
      case Step::UpdateWindow: Ui().UpdateMainWindow(); return true;
      case Step::Pause: PauseBeforeTransfers(); return true;
      case Step::Send: return Send();
    }
    return false;
  }

  // A file refused as the send refuses it goes as a failed send does.
  const StepRule& RuleAfter(const StepRule& rule) const {
    if (!refusedAsSend_) return rule;
    for (const StepRule& r : command_.steps)
      if (r.step == Step::Send) return r;
    return rule;
  }

  TurnEnd Failed(const StepRule& failed) {
    if (!settled_) batch_.Fail(module_, failureNote_);
    const StepRule& rule = RuleAfter(failed);
    switch (rule.afterFailure) {
      case AfterFailure::NextModule: break;
      case AfterFailure::EndCommand: end_.kind = TurnEnd::Kind::EndCommand; break;
      case AfterFailure::EndWithCompletion:
        end_.kind = TurnEnd::Kind::EndWithCompletion;
        end_.completionTitle = rule.completionTitle ? rule.completionTitle : command_.title;
        break;
    }
    return end_;
  }

  bool Archive() {
    archivePath_ = plan_.archivePath;
    if (!DryRunRequested() && !ArchiveTargetForModule()) return false;
    if (!ArchiveModule()) {
      if (besideMade_) ::unlink(archivePath_.c_str());  // the name made for it
      if (InterruptionRequested()) failureNote_ = kNoteArchiveInterrupted;
      return false;
    }
    batch_.ArchiveWritten(module_, archivePath_);
    KeepArchiveDigest(archivePath_);  // trust guard
    return true;
  }

  // A module that finds its own image bad is archived, but never over a
  // file: its archive goes beside the chosen one, under a new name the user
  // is told. False (said) when no such name can be made.
  bool ArchiveTargetForModule() {
    end_.worked = true;  // the module is asked from here on
    std::string checksumNote;
    if (CheckModuleChecksum(module_, checksumNote) != ModuleChecksum::Error) return true;
    struct stat st {};
    if (::lstat(plan_.archivePath.c_str(), &st) != 0 && errno == ENOENT) {
      // Nothing to keep from it: the chosen name takes the archive.
      archiveNote_ = checksumNote + "; archived as it is into " + plan_.archivePath;
      Ui().ShowStatusLine(Where() + ": " + archiveNote_);
      return true;
    }
    std::string error;
    const std::optional<std::string> beside = NewNameBeside(plan_.archivePath, "-CHECKSUM-ERROR", error);
    if (!beside) {
      failureNote_ = checksumNote + "; no name beside " + plan_.archivePath + " could be made for its archive (" +
                     error + "), nothing was archived";
      return false;
    }
    archivePath_ = *beside;
    besideMade_ = true;
    archiveNote_ = checksumNote + "; its archive is " + archivePath_ + ", " + plan_.archivePath +
                   " was left as it was";
    Ui().ShowStatusLine(Where() + ": " + archiveNote_);
    return true;
  }

  // A dry run only checks that the archive could be written.
  bool ArchiveModule() {
    if (DryRunRequested()) return ArchiveTargetUsable(archivePath_);
    std::optional<ScopedWaitCursor> waitCursor;
    if (command_.waitCursorOnArchive) waitCursor.emplace();
    return ReadModuleInto(archivePath_);
  }

  bool ArchiveToTemporary() {
    end_.worked = true;
    if (!ownImage_.Create(GetTempDirectory(), "TI")) {
      ShowError(kErrTempFile);
      return false;
    }
    ownImage_.Close();  // the archive read replaces it by name
    return ReadModuleInto(ownImage_.Path());
  }

  bool ReadModuleInto(const std::string& path) {
    end_.worked = true;
    return module_.device->Archive().ArchiveInstToFile(path, NomenclatureOf(module_.record)) ==
           TransferResult::Done;
  }

  const std::string& SourceImage() const {
    return plan_.firmwarePath.empty() ? ownImage_.Path() : plan_.firmwarePath;
  }

  // The personalised copy once there is one, else the image as it is.
  const std::string& ImageToSend() const {
    return personalized_.Path().empty() ? SourceImage() : personalized_.Path();
  }

  bool Personalize() {
    if (!FirmwareTrustAllows(batch_, module_, plan_)) { refusedAsSend_ = true; return false; }  // trust guard
    // A file for another model is refused as the send would refuse it
    // (153), before any other check of its body: that is a failed send, and
    // the command goes on as after one.
    switch (FitOf(SourceImage())) {
      case Fit::Fits: break;
      case Fit::Refused: refusedAsSend_ = true; return false;
      case Fit::Reported: return false;
    }
    if (!PersonalizeLodFile(module_.device->imageBase, app_.m_nAccessLevel, SourceImage(),
                            personalized_, plan_.optionWord, plan_.serialNumber))
      return false;
    ownImage_.Remove();  // the personalised copy is all the send needs
    return true;
  }

  // The send's own check of the file's header against the module, said
  // here when it fails. A header that reads without a message as no header
  // is left to the copy's own checks.
  enum class Fit { Fits, Refused, Reported };
  Fit FitOf(const std::string& path) const {
    UniqueFile file = OpenFile(path, "rb");
    if (!file) return Fit::Fits;
    CFileHeader header;
    switch (header.Read(file.get())) {
      case CFileHeader::ReadResult::Valid: break;
      case CFileHeader::ReadResult::Invalid: return Fit::Fits;
      case CFileHeader::ReadResult::Reported: return Fit::Reported;
    }
    const unsigned code = FileMatchError(header, plan_.mode, app_.m_nAccessLevel,
                                         module_.device->serialnumber, module_.device->modelCode);
    if (code == 0) return Fit::Fits;
    ShowError(code);
    return Fit::Refused;
  }

  std::string DryRunVerb() const {
    if (plan_.archivePath.empty()) return command_.dryRunVerb;
    return "archive into " + plan_.archivePath + ", then " + command_.dryRunVerb;
  }

  // How a write ended.
  enum class Written { Good, NotBurned, ReadBackDiffers, ChecksumError };

  bool Send() {
    if (!ArchiveMayBeRestored(app_, batch_, module_, plan_)) return false;  // trust guard
    const std::string& image = ImageToSend();
    settled_ = true;
    if (DryRunRequested()) {
      RehearseSend(batch_, module_, DryRunVerb(),
                   plan_.firmwarePath.empty() ? "the module's image" : plan_.firmwarePath, image,
                   plan_.mode, app_.m_nAccessLevel, plan_.serialNumber, plan_.optionWord);
      return true;
    }
    // The send's own checks first: a file it refuses is not kept, and the
    // module is not touched.
    end_.worked = true;  // the run ends with its completion message from here on
    CFileHeader header;
    if (!OpenFileForSend(*module_.device, image, plan_.mode, app_.m_nAccessLevel, header)) {
      batch_.Fail(module_);
      return false;
    }
    if (!KeepBeforeErase(image, header)) return false;
    LastErrorCode sendError;
    batch_.Writing(module_, plan_.serialNumber, kept_);
    const bool burned = module_.device->Firmware().ArchiveFileToInst(image, plan_.mode,
                                                                     app_.m_nAccessLevel) ==
                        TransferResult::Done;
    std::string note;
    const Written written = burned ? CheckWritten(image, note) : Written::NotBurned;
    Ui().ShowStatusLine({});
    if (written == Written::Good) {
      batch_.Complete(module_, WithArchiveNote(note));
      DropKeptImage();  // only once the history says the write completed
      return true;
    }
    batch_.Fail(module_, WithArchiveNote(FailureNote(written, note, sendError.Code())));
    // A write that went through but did not read back ends only this module.
    return written != Written::NotBurned;
  }

  // The exact image about to be written, kept where a restore takes it
  // from; the user is told where. False (said) when it cannot be kept:
  // nothing is erased then.
  bool KeepBeforeErase(const std::string& image, const CFileHeader& header) {
    const bool blank = HoldsNoValidImage(module_.device->serialnumber, module_.device->modelCode);
    KeptImageOwner owner;
    owner.modelCode = blank ? static_cast<std::uint16_t>(header.GetModelID()) : module_.device->modelCode;
    owner.serialNumber = plan_.serialNumber != 0          ? SerialNumberToText(plan_.serialNumber)
                         : header.GetSerialNumber()[0] != '\0' ? std::string(header.GetSerialNumber())
                                                               : SerialNumberToText(module_.device->serialnumber);
    if (plan_.mode != kSendNewFirmware && header.GetFileType() == ARCHIVE_FILE) {
      kept_ = image;  // an archive already: the restore's own source
      keptIsCopy_ = false;
    } else {
      std::string error;
      const std::optional<std::string> kept = KeepImageForRestore(image, owner, error);
      if (!kept) {
        batch_.Fail(module_, "the image to be written could not be kept for a restore (" + error +
                                 "), the instrument was not written");
        return false;
      }
      kept_ = *kept;
      keptIsCopy_ = true;
      KeepArchiveDigest(kept_);  // trust guard
    }
    Ui().ShowStatusLine(Where() + ": until the write completes, the image is kept in " + kept_);
    return true;
  }

  // The module as titles name it: "MF/Slot-1" in several frames, "Slot 4"
  // in one.
  std::string Where() const {
    const std::string position = module_.PositionText();
    return module_.multiFrame ? position : "Slot " + position;
  }

  std::string WithArchiveNote(const std::string& note) const {
    if (archiveNote_.empty()) return note;
    return note.empty() ? archiveNote_ : archiveNote_ + "; " + note;
  }

  void DropKeptImage() {
    if (keptIsCopy_) DropArchiveDigest(kept_);  // trust guard
    if (keptIsCopy_) ::unlink(kept_.c_str());
    keptIsCopy_ = false;
  }

  // After a burn that went through: the read-back when asked, then the
  // module's own checksum. note: what to say beside the outcome.
  Written CheckWritten(const std::string& image, std::string& note) {
    std::string verifyNote;
    if (!VerifyIfAsked(module_, image, verifyNote)) {
      note = verifyNote;
      return Written::ReadBackDiffers;
    }
    std::string checksumNote;
    if (CheckModuleChecksum(module_, checksumNote) == ModuleChecksum::Error) {
      note = checksumNote;
      return Written::ChecksumError;
    }
    note = verifyNote.empty() || checksumNote.empty() ? verifyNote + checksumNote
                                                      : verifyNote + "; " + checksumNote;
    return Written::Good;
  }

  // What the user is told of a failed write: where to restore from.
  std::string FailureNote(Written written, const std::string& note, unsigned sendErrorCode) {
    const bool interrupted = InterruptionRequested();
    if (command_.writeFailure == WriteFailure::RestoreArchive) {
      // The run's own archive of the module is the one to go back to.
      DropKeptImage();
      if (interrupted) return BurnInterruptedRestoreFrom(archivePath_);
      return NoteAfterFailedLoad(module_, archivePath_, note, sendErrorCode, app_.m_nAccessLevel);
    }
    if (command_.writeFailure == WriteFailure::KeepImage && written != Written::ReadBackDiffers)
      ShowKeptImage(kept_);
    if (written != Written::NotBurned) return note + ", restore from " + kept_;
    return interrupted ? BurnInterruptedRestoreFrom(kept_) : LoadFailedRestoreFrom(kept_);
  }

  CTavrelApp& app_;
  const CommandPlan& command_;
  BatchResult& batch_;
  const SelectedModule& module_;
  const ModulePlan& plan_;
  TempFile ownImage_;      // the module's own image, when the plan names none
  TempFile personalized_;  // the copy with the plan's values
  std::string archivePath_;  // where the module's archive went
  bool besideMade_ = false;  // archivePath_ is a name made beside the chosen one
  std::string archiveNote_;  // why not where the user chose; empty: it did
  std::string kept_;         // the image being written, as a restore takes it
  bool keptIsCopy_ = false;  // kept_ is ours to remove
  std::string failureNote_;
  bool refusedAsSend_ = false;  // the file does not fit the module
  bool settled_ = false;
  TurnEnd end_;
};

}  // namespace

TurnEnd RunModuleTurn(CTavrelApp& app, const CommandPlan& command, BatchResult& batch,
                      const SelectedModule& module, const ModulePlan& plan) {
  return Turn(app, command, batch, module, plan).Run();
}

}  // namespace tavrel
