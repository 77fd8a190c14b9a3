#include "engine/ModuleTurn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "instrument/SendFileCheck.h"
#include "lodfile/FileHeader.h"
#include "lodfile/Personalize.h"
#include "modules/ModuleRecord.h"
#include "engine/ArchiveIntegrityGuard.h"
#include "engine/BatchResult.h"
#include "engine/CommandPause.h"
#include "engine/CommandSpec.h"
#include "engine/DryRun.h"
#include "history/HistoryRecord.h"
#include "engine/KeptImage.h"
#include "engine/ModuleNotes.h"
#include "engine/SelectedModules.h"
#include "engine/RunOptions.h"
#include "engine/WriteFollowUp.h"
#include "engine/WritePipeline.h"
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

// The box shows at most this much of the module's checksum text.
constexpr std::size_t kShownChecksumLength = 19;

// One module's turn: the files it makes live as long as the turn, so they
// go however it ends.
class Turn {
 public:
  Turn(CTavrelApp& app, const CommandSpec& command, const RunOptions& options, BatchResult& batch,
       const SelectedModule& module, const ModulePlan& plan)
      : app_(app),
        command_(command),
        options_(options),
        batch_(batch),
        module_(module),
        plan_(plan),
        write_(app, batch, module, options) {}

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
      case Step::Checksum: return Checksum();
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
    if (!options_.dryRun && !ArchiveTargetForModule()) return false;
    if (!ArchiveModule()) {
      if (besideMade_) ::unlink(archivePath_.c_str());  // the name made for it
      if (InterruptionRequested()) failureNote_ = kNoteArchiveInterrupted;
      return false;
    }
    batch_.ArchiveWritten(module_, archivePath_);
    if (!options_.dryRun) KeepArchiveDigest(archivePath_);  // kept whole: a restore compares it
    return true;
  }

  // A module that finds its own image bad is archived, but never over a
  // file: its archive goes beside the chosen one, under a new name the user
  // is told. False (said) when no such name can be made.
  bool ArchiveTargetForModule() {
    batch_.Worked();  // the module is asked from here on
    std::string checksumNote;
    if (CheckModuleChecksum(module_, checksumNote) != ModuleChecksum::Error) return true;
    struct stat st {};
    if (::lstat(plan_.archivePath.c_str(), &st) != 0 && errno == ENOENT) {
      // Nothing to keep from it: the chosen name takes the archive.
      archiveNote_ = checksumNote + "; archived as it is into " + plan_.archivePath;
      Ui().ShowStatusLine(module_.TitleName() + ": " + archiveNote_);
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
    Ui().ShowStatusLine(module_.TitleName() + ": " + archiveNote_);
    return true;
  }

  // A dry run only checks that the archive could be written.
  bool ArchiveModule() {
    if (options_.dryRun) return ArchiveTargetUsable(archivePath_);
    std::optional<ScopedWaitCursor> waitCursor;
    if (command_.waitCursorOnArchive) waitCursor.emplace();
    return ReadModuleInto(archivePath_);
  }

  bool ArchiveToTemporary() {
    batch_.Worked();
    if (!ownImage_.Create(GetTempDirectory(), "TI")) {
      ShowError(kErrTempFile);
      return false;
    }
    ownImage_.Close();  // the archive read replaces it by name
    return ReadModuleInto(ownImage_.Path());
  }

  bool ReadModuleInto(const std::string& path) {
    batch_.Worked();
    const ExistingArchive existing = plan_.archiveMustBeNew && path == plan_.archivePath
                                         ? ExistingArchive::Keep
                                         : ExistingArchive::Replace;
    return module_.device->Archive().ArchiveInstToFile(path, NomenclatureOf(module_.record),
                                                       existing) == TransferResult::Done;
  }

  const std::string& SourceImage() const {
    return plan_.firmwarePath.empty() ? ownImage_.Path() : plan_.firmwarePath;
  }

  // The personalised copy once there is one, else the image as it is.
  const std::string& ImageToSend() const {
    return personalized_.Path().empty() ? SourceImage() : personalized_.Path();
  }

  bool Personalize() {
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
      case CFileHeader::ReadResult::Failed: ShowDiagnostic(header.Failure()); return Fit::Reported;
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

  bool Send() {
    settled_ = true;
    WriteRequest request;
    request.image = ImageToSend();
    request.mode = plan_.mode;
    request.accessLevel = app_.m_nAccessLevel;
    request.serialNumber = plan_.serialNumber;
    request.plan = &plan_;
    const WriteOutcome out = write_.Write(request);
    switch (out.end) {
      case WriteEnd::Rehearsed:
        batch_.Complete(module_, RehearsalText(DryRunVerb(), plan_.firmwarePath.empty()
                                                                 ? "the module's image"
                                                                 : plan_.firmwarePath,
                                               request.image, plan_.serialNumber, plan_.optionWord));
        return true;
      case WriteEnd::Refused:
      case WriteEnd::Stopped:
        batch_.Fail(module_, out.note);
        return false;
      case WriteEnd::Good:
        batch_.Complete(module_, WithArchiveNote(out.note));
        return true;
      case WriteEnd::NotBurned:
      case WriteEnd::ReadBackDiffers:
      case WriteEnd::ChecksumError:
        break;
    }
    AfterFailedWrite(out);
    // A write that went through but did not read back ends only this module.
    return out.end != WriteEnd::NotBurned;
  }

  // What the user is left with after a failed write: where to restore
  // from, or the run's archive sent back (a write of its own).
  void AfterFailedWrite(const WriteOutcome& out) {
    const bool interrupted = InterruptionRequested();
    if (command_.writeFailure == WriteFailure::RestoreArchive) {
      // The run's own archive of the module is the one to go back to.
      batch_.KeptFor(module_, archivePath_);
      if (interrupted) {
        batch_.MayHoldPartImage(module_);
        batch_.Fail(module_, WithArchiveNote(BurnInterruptedRestoreFrom(archivePath_)));
        return;
      }
      batch_.Fail(module_, WithArchiveNote(RollBackOrName(out)));
      return;
    }
    // The image sent stays where it was kept: the module is restored from it.
    write_.KeepCopy();
    batch_.MayHoldPartImage(module_);
    if (command_.writeFailure == WriteFailure::KeepImage && out.end != WriteEnd::ReadBackDiffers)
      ShowKeptImage(out.kept);
    std::string note;
    if (out.end != WriteEnd::NotBurned)
      note = out.note + ", restore from " + out.kept;
    else
      note = interrupted ? BurnInterruptedRestoreFrom(out.kept) : LoadFailedRestoreFrom(out.kept);
    batch_.Fail(module_, WithArchiveNote(note));
  }

  // After a failed load with its archive written: with restore on failure
  // asked for, the archive goes back through the same pipeline ("load
  // failed [168]; archive ARCHIVE/X.LOD restored, verified"); otherwise the
  // note says where to restore from.
  std::string RollBackOrName(const WriteOutcome& failed) {
    const bool loadFailed = failed.end == WriteEnd::NotBurned;
    if (!options_.restoreOnFailure) {
      batch_.MayHoldPartImage(module_);
      return loadFailed ? LoadFailedRestoreFrom(archivePath_) : failed.note + ", restore from " + archivePath_;
    }
    const std::string what = (loadFailed ? WithCode("load failed", failed.transferCode) : failed.note) + "; ";
    // The archive was read from this module moments ago: it is the module's
    // own, whatever the failed load left in its flash.
    WritePipeline rollback(app_, batch_, module_, options_);
    ModulePlan archive;
    archive.firmwarePath = archivePath_;
    archive.mode = kSendArchive;
    WriteRequest request;
    request.image = archivePath_;
    request.mode = kSendArchive;
    request.accessLevel = app_.m_nAccessLevel;
    request.reason = kHistoryRollback;
    request.plan = &archive;
    const WriteOutcome back = rollback.Write(request);
    std::string restored = what + "archive " + archivePath_ + " restored";
    if (options_.verify && back.end != WriteEnd::ReadBackDiffers) restored += ", verified";
    switch (back.end) {
      case WriteEnd::Good:
        // The restore is a write too: the module's own checksum has the last word.
        if (back.note.find(kNoteChecksumNotConfirmed) != std::string::npos)
          restored += std::string(", ") + kNoteChecksumNotConfirmed;
        return restored;
      case WriteEnd::ReadBackDiffers:
      case WriteEnd::ChecksumError:
        batch_.MayHoldPartImage(module_);
        return restored + ", " + back.note;
      default:
        batch_.MayHoldPartImage(module_);
        return what + WithCode("archive " + archivePath_ + " could not be restored", back.transferCode) +
               (back.note.empty() ? "" : " (" + back.note + ")") + ", restore from " + archivePath_;
    }
  }

  static std::string WithCode(const std::string& text, unsigned code) {
    return code == 0 ? text : text + " [" + std::to_string(code) + "]";
  }

  std::string WithArchiveNote(const std::string& note) const {
    if (archiveNote_.empty()) return note;
    return note.empty() ? archiveNote_ : archiveNote_ + "; " + note;
  }

  // Checksum: the module checks its own firmware; its answer in a box.
  bool Checksum() {
    settled_ = true;
    batch_.Worked();
    // The query fills a buffer of its own full size; only the box is short.
    char text[kChecksumTextSize] = {};
    const bool good = module_.device->Commands().QueryChecksum(text);
    const std::string checksum(text, strnlen(text, kShownChecksumLength));
    MessageBoxContent box;
    box.text = std::string(good ? "No checksum error detected." : "Checksum Error Detected!") +
               "\r\nChecksum: " + checksum;
    box.caption = "Tavrel - Checksum";
    box.buttons = MessageButtons::Ok;
    // A warning only where there is something wrong.
    box.icon = good ? MessageIcon::Information : MessageIcon::Exclamation;
    box.ownedByMainWindow = true;
    Ui().ShowMessageBox(box);
    if (good)
      batch_.Complete(module_);
    else
      batch_.Fail(module_);
    return true;
  }

  CTavrelApp& app_;
  const CommandSpec& command_;
  const RunOptions& options_;
  BatchResult& batch_;
  const SelectedModule& module_;
  const ModulePlan& plan_;
  WritePipeline write_;
  TempFile ownImage_;      // the module's own image, when the plan names none
  TempFile personalized_;  // the copy with the plan's values
  std::string archivePath_;  // where the module's archive went
  bool besideMade_ = false;  // archivePath_ is a name made beside the chosen one
  std::string archiveNote_;  // why not where the user chose; empty: it did
  std::string failureNote_;
  bool refusedAsSend_ = false;  // the file does not fit the module
  bool settled_ = false;
  TurnEnd end_;
};

}  // namespace

TurnEnd RunModuleTurn(CTavrelApp& app, const CommandSpec& command, const RunOptions& options,
                      BatchResult& batch, const SelectedModule& module, const ModulePlan& plan) {
  return Turn(app, command, options, batch, module, plan).Run();
}

}  // namespace tavrel
