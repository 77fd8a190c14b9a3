// Archive and load (32778): each highlighted module's present firmware is
// saved to an archive file, then new firmware is loaded into it. A module is
// written only after its archive was saved.
#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "lodfile/Personalize.h"
#include "operations/CommandFileDialogs.h"
#include "operations/CommandPause.h"
#include "operations/CompletionMessage.h"
#include "operations/FileNameTable.h"
#include "operations/InstrumentListRefresh.h"
#include "operations/ModuleValues.h"
#include "operations/SelectedModules.h"
#include "operations/SerialOptionForm.h"
#include "platform/UiPort.h"
#include "platform/WaitCursor.h"

namespace tavrel {

void CTavrelApp::OnArchiveAndLoad() {
  FileNameTable archives;
  FileNameTable firmware;
  ModuleValues values;
  SerialOptionForm dialog;  // one for all modules: it opens with the last module's values
  const std::vector<SelectedModule> modules = HighlightedModules();

  for (const SelectedModule& module : modules) {
    const FileChoice archive = AskForCommandFile(CommandFile::SaveArchive, module);
    if (archive.outcome == FileChoice::Outcome::Failed) return;
    if (archive.outcome == FileChoice::Outcome::Cancelled) continue;
    archives.Set(module.position, archive.path);

    const auto p = static_cast<std::size_t>(module.position);
    values.serialNumber[p] = 0;
    values.optionWord[p] = 0;
    const FileChoice load = AskForCommandFile(CommandFile::OpenFirmware, module);
    if (load.outcome == FileChoice::Outcome::Failed) return;
    if (load.outcome == FileChoice::Outcome::Cancelled) continue;
    firmware.Set(module.position, load.path);
    AskModuleValues(*this, dialog, module, load.path, values);
  }

  PauseBeforeTransfers();

  bool loaded = false;
  bool sent = false;
  int lastResult = 0;
  for (const SelectedModule& module : modules) {
    const auto p = static_cast<std::size_t>(module.position);
    if (values.serialNumber[p] == 0 || !archives.Has(module.position) ||
        !firmware.Has(module.position))
      continue;
    loaded = true;

    int archived = 0;
    {
      ScopedWaitCursor waitCursor;
      archived = module.device->ArchiveInstToFile(archives.Get(module.position), module.record);
    }
    if (!archived) {
      // The module is untouched; nothing after it is, either.
      ReportCompletion(kArchiveTitle, false);
      return;
    }

    TempFile personalized;  // deleted on every way out of this turn
    if (!PersonalizeLodFile(module.device->imageBase, m_nAccessLevel,
                            firmware.Get(module.position), personalized, values.optionWord[p],
                            values.serialNumber[p])) {
      ReportCompletion(kArchiveAndLoadTitle, false);
      return;
    }

    PauseBeforeTransfers();
    lastResult =
        module.device->ArchiveFileToInst(personalized.Path(), kSendNewFirmware, m_nAccessLevel);
    sent = true;
  }

  Ui().EnableMainWindow(true);
  if (loaded) RefreshInstrumentLists();
  if (sent) ReportCompletion(kArchiveAndLoadTitle, lastResult != 0);
}

}  // namespace tavrel
