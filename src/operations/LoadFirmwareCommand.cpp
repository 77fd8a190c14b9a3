// Load firmware (32779): for each highlighted module a .LOD file, made into
// a copy that carries the module's serial number and option word, and sent
// as new firmware.
#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "lodfile/Personalize.h"
#include "operations/BatchResult.h"
#include "operations/CommandFileDialogs.h"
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

namespace tavrel {

// Runs in two passes. The first asks each highlighted module for a file and its values. The second
// personalises and sends each module that got both. After any load the lists are rescanned.
void CTavrelApp::OnLoadFirmware() {
  FileNameTable files;
  ModuleValues values;
  SerialOptionForm dialog;
  const std::vector<SelectedModule> modules = HighlightedModules();
  BatchResult batch(modules, "load");

  for (const SelectedModule& module : modules) {
    batch.Concern(module);
    const FileChoice choice = AskForCommandFile(CommandFile::OpenFirmware, module);
    // A failed dialog ends the whole command at once, before anything is sent.
    if (choice.outcome == FileChoice::Outcome::Failed) return;
    if (choice.outcome == FileChoice::Outcome::Cancelled) {
      batch.Skip(module, kNoteNoFile);
      continue;
    }
    files.Set(module.position, choice.path);
    batch.UseFile(module, choice.path);
    // A declined or refused answer is settled in the batch here as skipped or failed.
    SettleAnswer(batch, module, AskModuleValues(*this, dialog, module, choice.path, values));
  }

  PauseBeforeTransfers();

  bool loaded = false;
  bool sent = false;
  for (const SelectedModule& module : modules) {
    const auto p = static_cast<std::size_t>(module.position);
    // Only modules with a file and a nonzero serial number are sent. A module whose serial number
    // stayed 0 is passed over here.
    if (!files.Has(module.position) || values.serialNumber[p] == 0) continue;
    // An interruption is checked only between modules, so it stops before the next one starts.
    if (InterruptionRequested()) break;
    loaded = true;
    batch.Concern(module);
    TempFile personalized;  // deleted on every way out of this turn
    if (!PersonalizeLodFile(module.device->imageBase, m_nAccessLevel, files.Get(module.position),
                            personalized, values.optionWord[p], values.serialNumber[p])) {
      batch.Fail(module);
      return;  // reported; modules already loaded stay loaded, no rescan
    }
    Ui().UpdateMainWindow();
    if (DryRunRequested()) {
      RehearseSend(batch, module, "load", files.Get(module.position), personalized.Path(),
                   kSendNewFirmware, m_nAccessLevel, values.serialNumber[p], values.optionWord[p]);
      continue;
    }
    // The record of the write is made before the burn, so a run killed during it leaves a write
    // without its end.
    batch.Writing(module, values.serialNumber[p]);
    const int result =
        module.device->ArchiveFileToInst(personalized.Path(), kSendNewFirmware, m_nAccessLevel);
    // Set even when the burn fails, so that the completion message reports the failure.
    sent = true;
    if (result)
      SettleWrittenModule(batch, module, personalized.Path());
    else
      batch.Fail(module, InterruptionRequested() ? kNoteBurnInterrupted : std::string());
  }

  // A dry run wrote nothing, so the lists are not rescanned.
  if (loaded && !DryRunRequested()) RefreshInstrumentLists();
  Ui().EnableMainWindow(true);
  if (sent) ReportCompletion(kLoadTitle, batch.AllComplete());
}

}  // namespace tavrel
