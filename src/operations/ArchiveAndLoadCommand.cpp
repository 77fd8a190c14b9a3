// Archive and load (32778): each highlighted module's present firmware is
// saved to an archive file, then new firmware is loaded into it. A module is
// written only after its archive was saved whole, and no archive of the run
// can overwrite another one or a firmware file of the run.
#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "lodfile/Personalize.h"
#include "modules/ModuleRecord.h"
#include "operations/BatchResult.h"
#include "operations/ChosenFiles.h"
#include "operations/CommandPause.h"
#include "operations/CompletionMessage.h"
#include "operations/DryRun.h"
#include "operations/FileNameTable.h"
#include "operations/InstrumentListRefresh.h"
#include "operations/ModuleNotes.h"
#include "operations/ModuleValues.h"
#include "operations/SelectedModules.h"
#include "operations/SerialOptionForm.h"
#include "operations/WriteFollowUp.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"

namespace tavrel {

// Two passes: the first asks each highlighted module for an archive path, then a firmware file,
// then its serial and option values, and the second archives, personalizes and sends only the
// modules that got all three. A Failed file choice ends the command at once; a Cancelled one skips
// just that module.
void CTavrelApp::OnArchiveAndLoad() {
  FileNameTable archives;
  FileNameTable firmware;
  ModuleValues values;
  SerialOptionForm dialog;
  ChosenFiles chosen;
  const std::vector<SelectedModule> modules = HighlightedModules();
  BatchResult batch(modules, "archive-load");

  for (const SelectedModule& module : modules) {
    batch.Concern(module);
    const FileChoice archive = chosen.Ask(CommandFile::SaveArchive, module);
    if (archive.outcome == FileChoice::Outcome::Failed) return;
    if (archive.outcome == FileChoice::Outcome::Cancelled) {
      batch.Skip(module, kNoteNoFile);
      continue;
    }
    archives.Set(module.position, archive.path);

    // Both values start at zero for this module, so unless AskModuleValues sets a serial number,
    // the zero makes the second pass leave the module out.
    const auto p = static_cast<std::size_t>(module.position);
    values.serialNumber[p] = 0;
    values.optionWord[p] = 0;
    const FileChoice load = chosen.Ask(CommandFile::OpenFirmware, module);
    if (load.outcome == FileChoice::Outcome::Failed) return;
    if (load.outcome == FileChoice::Outcome::Cancelled) {
      batch.Skip(module, kNoteNoFile);
      continue;
    }
    firmware.Set(module.position, load.path);
    batch.UseFile(module, load.path);
    SettleAnswer(batch, module, AskModuleValues(*this, dialog, module, load.path, values));
  }

  // The pause comes after every question is answered and before any module is read or written.
  PauseBeforeTransfers();

  bool loaded = false;
  bool sent = false;
  for (const SelectedModule& module : modules) {
    const auto p = static_cast<std::size_t>(module.position);
    // A module is worked on only with a nonzero serial and both paths set; for example, one
    // cancelled at the firmware question has no firmware path and is passed over.
    if (values.serialNumber[p] == 0 || !archives.Has(module.position) ||
        !firmware.Has(module.position))
      continue;
    // Interruption is checked only between modules; the modules not reached stay open, and
    // BatchResult's destructor reports them as skipped.
    if (InterruptionRequested()) break;
    loaded = true;
    batch.Concern(module);
    const std::string& archive = archives.Get(module.position);

    // The dry-run flag is read once per module, so the archive step and the send step of one
    // module agree.
    const bool dryRun = DryRunRequested();
    int archived = 0;
    if (dryRun) {
      // A dry run does not read the module; it only checks the archive target with
      // ArchiveTargetUsable.
      archived = ArchiveTargetUsable(archive) ? 1 : 0;
    } else {
      ScopedWaitCursor waitCursor;
      // The wait cursor lasts only for the real archive read, which ends with this block.
      archived = module.device->ArchiveInstToFile(archive, NomenclatureOf(module.record));
    }
    if (!archived) {
      // The module is untouched; nothing after it is, either.
      batch.Fail(module, InterruptionRequested() ? kNoteArchiveInterrupted : std::string());
      // The message uses the archive title, not the archive-and-load one, since nothing was
      // loaded.
      ReportCompletion(kArchiveTitle, false);
      return;
    }
    batch.ArchiveWritten(module, archive);

    TempFile personalized;  // deleted on every way out of this turn
    // Writes a copy of the chosen firmware carrying this module's option word and serial number
    // into the temporary file; a failure ends the whole command.
    if (!PersonalizeLodFile(module.device->imageBase, m_nAccessLevel, firmware.Get(module.position),
                            personalized, values.optionWord[p], values.serialNumber[p])) {
      batch.Fail(module);
      ReportCompletion(kArchiveAndLoadTitle, false);
      return;
    }

    PauseBeforeTransfers();
    // A rehearsal sends nothing and leaves sent false, so a dry run ends without a completion
    // message.
    if (dryRun) {
      RehearseSend(batch, module, "archive into " + archive + ", then load",
                   firmware.Get(module.position), personalized.Path(), kSendNewFirmware,
                   m_nAccessLevel, values.serialNumber[p], values.optionWord[p]);
      continue;
    }
    // Created before the write, so its code can be read for the failure note afterwards.
    LastErrorCode loadError;
    batch.Writing(module, values.serialNumber[p]);
    const int result =
        module.device->ArchiveFileToInst(personalized.Path(), kSendNewFirmware, m_nAccessLevel);
    // Set whether or not the write succeeded, so any real write attempt leads to a completion
    // message.
    sent = true;
    std::string verifyNote;
    // Complete needs both a successful write and VerifyIfAsked returning true. Otherwise the
    // failure note points at this module's archive, and verifyNote goes into it only when the
    // write itself succeeded.
    if (result && VerifyIfAsked(module, personalized.Path(), verifyNote))
      batch.Complete(module, verifyNote);
    else
      batch.Fail(module, InterruptionRequested()
                             ? BurnInterruptedRestoreFrom(archive)
                             : NoteAfterFailedLoad(module, archive, result ? verifyNote : std::string(),
                                                   loadError.Code(), m_nAccessLevel));
  }

  Ui().EnableMainWindow(true);
  // The rescan follows only a real run whose second pass reached at least one module.
  if (loaded && !DryRunRequested()) RefreshInstrumentLists();
  // The run counts as successful only if every module completed, so a skipped or cancelled module
  // makes the message report an incomplete run.
  if (sent) ReportCompletion(kArchiveAndLoadTitle, batch.AllComplete());
}

}  // namespace tavrel
