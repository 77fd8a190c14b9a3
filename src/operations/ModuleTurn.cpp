#include "operations/ModuleTurn.h"

#include <optional>

#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "lodfile/Personalize.h"
#include "modules/ModuleRecord.h"
#include "operations/BatchResult.h"
#include "operations/CommandPause.h"
#include "operations/CommandPlan.h"
#include "operations/DryRun.h"
#include "operations/KeptImage.h"
#include "operations/ModuleNotes.h"
#include "operations/SelectedModules.h"
#include "operations/WriteFollowUp.h"
#include "platform/Interruption.h"
#include "platform/TempFiles.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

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

  TurnEnd Failed(const StepRule& rule) {
    if (!settled_) batch_.Fail(module_, failureNote_);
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
    if (!ArchiveModule()) {
      if (InterruptionRequested()) failureNote_ = kNoteArchiveInterrupted;
      return false;
    }
    batch_.ArchiveWritten(module_, plan_.archivePath);
    return true;
  }

  // A dry run only checks that the archive could be written.
  bool ArchiveModule() {
    if (DryRunRequested()) return ArchiveTargetUsable(plan_.archivePath);
    end_.worked = true;
    std::optional<ScopedWaitCursor> waitCursor;
    if (command_.waitCursorOnArchive) waitCursor.emplace();
    return module_.device->Archive().ArchiveInstToFile(plan_.archivePath, NomenclatureOf(module_.record)) ==
           TransferResult::Done;
  }

  bool ArchiveToTemporary() {
    end_.worked = true;
    if (!ownImage_.Create(GetTempDirectory(), "TI")) {
      ShowError(kErrTempFile);
      return false;
    }
    ownImage_.Close();  // the archive read replaces it by name
    return module_.device->Archive().ArchiveInstToFile(ownImage_.Path(), NomenclatureOf(module_.record)) ==
           TransferResult::Done;
  }

  const std::string& SourceImage() const {
    return plan_.firmwarePath.empty() ? ownImage_.Path() : plan_.firmwarePath;
  }

  bool Personalize() {
    if (!PersonalizeLodFile(module_.device->imageBase, app_.m_nAccessLevel, SourceImage(),
                            personalized_, plan_.optionWord, plan_.serialNumber))
      return false;
    ownImage_.Remove();  // the personalised copy is all the send needs
    sent_ = &personalized_.Path();
    return true;
  }

  std::string DryRunVerb() const {
    if (plan_.archivePath.empty()) return command_.dryRunVerb;
    return "archive into " + plan_.archivePath + ", then " + command_.dryRunVerb;
  }

  bool Send() {
    const std::string& image = sent_ ? *sent_ : SourceImage();
    if (DryRunRequested()) {
      RehearseSend(batch_, module_, DryRunVerb(),
                   plan_.firmwarePath.empty() ? "the module's image" : plan_.firmwarePath, image,
                   plan_.mode, app_.m_nAccessLevel, plan_.serialNumber, plan_.optionWord);
      settled_ = true;
      return true;
    }
    LastErrorCode sendError;
    batch_.Writing(module_, plan_.serialNumber);
    const bool burned = module_.device->Firmware().ArchiveFileToInst(image, plan_.mode,
                                                                     app_.m_nAccessLevel) ==
                        TransferResult::Done;
    end_.worked = true;
    std::string verifyNote;
    bool checksumError = false;
    if (burned && VerifyIfAsked(module_, image, verifyNote)) {
      std::string checksumNote;
      const ModuleChecksum checksum = CheckModuleChecksum(module_, checksumNote);
      if (checksum != ModuleChecksum::Error) {
        batch_.Complete(module_, WithNote(verifyNote, checksumNote));
        settled_ = true;
        return true;
      }
      checksumError = true;
      verifyNote = checksumNote;
    }
    const bool interrupted = InterruptionRequested();
    switch (command_.writeFailure) {
      case WriteFailure::Plain:
        failureNote_ = burned ? verifyNote : interrupted ? kNoteBurnInterrupted : "";
        break;
      case WriteFailure::RestoreArchive:
        failureNote_ = interrupted ? BurnInterruptedRestoreFrom(plan_.archivePath)
                                   : NoteAfterFailedLoad(module_, plan_.archivePath,
                                                         burned ? verifyNote : std::string(),
                                                         sendError.Code(), app_.m_nAccessLevel);
        break;
      case WriteFailure::KeepImage:
        failureNote_ = checksumError ? verifyNote + KeptImageNote(image)
                       : burned      ? verifyNote
                                     : KeepImage(image, interrupted);
        break;
    }
    batch_.Fail(module_, failureNote_);
    settled_ = true;
    // A write that went through but did not read back ends only this module.
    if (burned) return true;
    return false;
  }

  static std::string WithNote(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return first + second;
    return first + "; " + second;
  }

  // ", restore from ARCHIVE/X.LOD" when the image sent could be kept.
  std::string KeptImageNote(const std::string& image) {
    const auto kept = KeepImageForRestore(image, plan_.serialNumber);
    if (!kept) return {};
    ShowKeptImage(*kept);
    return ", restore from " + *kept;
  }

  // The image that did not go in whole, kept so the module can get it back.
  std::string KeepImage(const std::string& image, bool interrupted) {
    const auto kept = KeepImageForRestore(image, plan_.serialNumber);
    if (!kept) return interrupted ? kNoteBurnInterrupted : "";
    ShowKeptImage(*kept);
    return interrupted ? BurnInterruptedRestoreFrom(*kept) : LoadFailedRestoreFrom(*kept);
  }

  CTavrelApp& app_;
  const CommandPlan& command_;
  BatchResult& batch_;
  const SelectedModule& module_;
  const ModulePlan& plan_;
  TempFile ownImage_;      // the module's own image, when the plan names none
  TempFile personalized_;  // the copy with the plan's values
  const std::string* sent_ = nullptr;
  std::string failureNote_;
  bool settled_ = false;
  TurnEnd end_;
};

}  // namespace

TurnEnd RunModuleTurn(CTavrelApp& app, const CommandPlan& command, BatchResult& batch,
                      const SelectedModule& module, const ModulePlan& plan) {
  return Turn(app, command, batch, module, plan).Run();
}

}  // namespace tavrel
