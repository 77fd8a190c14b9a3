// Change Serial number & Options (32792): the module's present firmware is
// archived into a temporary file, made into a copy with the new serial
// number and option word, and sent back as new firmware. Both temporary
// files go on every way out.
#include <cstdint>

#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "lodfile/FirmwareImagePath.h"
#include "lodfile/Personalize.h"
#include "modules/ModuleRecord.h"
#include "operations/BatchResult.h"
#include "operations/CompletionMessage.h"
#include "operations/DryRun.h"
#include "operations/InstrumentListRefresh.h"
#include "operations/KeptImage.h"
#include "operations/ModuleNotes.h"
#include "operations/ModuleValues.h"
#include "operations/SelectedModules.h"
#include "operations/SerialOptionForm.h"
#include "operations/WriteFollowUp.h"
#include "platform/Interruption.h"
#include "platform/TempFiles.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "values/ParameterBlock.h"

namespace tavrel {

namespace {

// Error number shown when the temporary archive file cannot be created.
constexpr unsigned kErrTempFile = 178;

// The standard image of the module's type, whose option strings label the
// check boxes; empty without a record.
std::string OptionStringsFile(const SelectedModule& module) {
  // A record without a nomenclature gives an empty path too, as does a type for which
  // FirmwareImagePath has no image.
  if (module.record == nullptr || module.record->Nomenclature() == nullptr) return {};
  return FirmwareImagePath(module.record->Nomenclature()).value_or(std::string());
}

}  // namespace

// The first pass reads each module's parameter block to fill the dialog with its present serial
// number and option word; a failed read ends the command. The second pass archives, personalizes
// and rewrites each module given a nonzero serial.
void CTavrelApp::OnChangeSerialNumber() {
  ModuleValues values;
  SerialOptionForm dialog;
  bool changed = false;
  const std::vector<SelectedModule> modules = HighlightedModules();
  BatchResult batch(modules, "set-serial");

  for (const SelectedModule& module : modules) {
    batch.Concern(module);
    std::uint8_t block[kParameterBlockSize] = {};
    if (!module.device->ReadParameterBlock(block)) {  // reported
      batch.Fail(module);
      return;
    }
    using L = ParameterBlockLayout;
    DescribeModule(dialog, *this, module);
    // Four bytes at the serial number's offset and two at the option word's, as BlockField reads
    // them.
    dialog.serialNumber = BlockField(block + L::kSerialNumber, 4);
    dialog.optionWord = BlockField(block + L::kOptionWord, 2);
    dialog.filePath = OptionStringsFile(module);
    dialog.Open();
    if (!Ui().RunSerialOptionDialog(dialog)) {
      batch.Skip(module, kNoteDeclined);
      continue;
    }
    // Set once any dialog is accepted, even with serial 0; it alone decides the rescan at the end.
    changed = true;
    const auto p = static_cast<std::size_t>(module.position);
    values.serialNumber[p] = dialog.serialNumber;
    // Only the low 16 bits of the dialog's option word are kept.
    values.optionWord[p] = static_cast<std::uint16_t>(dialog.optionWord);
    // A zero serial counts as declined; its zero value keeps the second pass away from it.
    if (values.serialNumber[p] == 0) batch.Skip(module, kNoteDeclined);
  }

  bool attempted = false;
  int lastResult = 0;
  for (const SelectedModule& module : modules) {
    const auto p = static_cast<std::size_t>(module.position);
    // Modules declined, or never reached by the first pass, keep serial 0 and are left out.
    if (values.serialNumber[p] == 0) continue;
    if (InterruptionRequested()) break;
    batch.Concern(module);

    TempFile archive;  // both temporary files go when this turn ends, however it ends
    attempted = true;
    // A failed temporary file fails only this module; the loop goes on with the next one.
    if (!archive.Create(GetTempDirectory(), "TI")) {
      ShowError(kErrTempFile);
      lastResult = 0;
      batch.Fail(module);
      continue;
    }
    // The archive read replaces the file by name, so the open handle is closed first.
    archive.Close();  // the archive read replaces it by name
    lastResult = module.device->ArchiveInstToFile(archive.Path(), NomenclatureOf(module.record));
    if (!lastResult) {
      batch.Fail(module);
      continue;
    }

    TempFile converted;
    // A failed personalization ends the command, with the failure message under the edit-serial
    // title.
    if (!PersonalizeLodFile(module.device->imageBase, m_nAccessLevel, archive.Path(), converted,
                            values.optionWord[p], values.serialNumber[p])) {
      batch.Fail(module);
      ReportCompletion(kEditSerialTitle, false);
      return;
    }
    // The archive is no longer needed once the converted copy exists.
    archive.Remove();
    // A rehearsal writes nothing; the attempted flag stays set, but no rescan or message follows a
    // dry run.
    if (DryRunRequested()) {
      RehearseSend(batch, module, "write", "the module's image", converted.Path(), kSendNewFirmware,
                   m_nAccessLevel, values.serialNumber[p], values.optionWord[p]);
      continue;
    }
    batch.Writing(module, values.serialNumber[p]);
    lastResult =
        module.device->ArchiveFileToInst(converted.Path(), kSendNewFirmware, m_nAccessLevel);
    // On a failed write the converted image is kept if possible and shown to the user, and the
    // note tells where to restore from; the whole command then ends.
    if (!lastResult) {
      std::string note = InterruptionRequested() ? kNoteBurnInterrupted : std::string();
      if (const auto kept = KeepImageForRestore(converted.Path(), values.serialNumber[p])) {
        ShowKeptImage(*kept);
        note = InterruptionRequested() ? BurnInterruptedRestoreFrom(*kept) : LoadFailedRestoreFrom(*kept);
      }
      batch.Fail(module, note);
      ReportCompletion(kEditSerialTitle, false);
      return;
    }
    SettleWrittenModule(batch, module, converted.Path());
  }

  Ui().EnableMainWindow(true);
  if (changed && !DryRunRequested()) RefreshInstrumentLists();
  // The final message appears only if some module reached the archive step in a real run.
  if (attempted && !DryRunRequested()) ReportCompletion(kEditSerialTitle, batch.AllComplete());
}

}  // namespace tavrel
