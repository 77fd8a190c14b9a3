// Load firmware (32779): for each highlighted module a .LOD file, made into
// a copy that carries the module's serial number and option word, and sent
// as new firmware.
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

namespace tavrel {

void CTavrelApp::OnLoadFirmware() {
  FileNameTable files;
  ModuleValues values;
  SerialOptionForm dialog;  // one for all modules: it opens with the last module's values
  const std::vector<SelectedModule> modules = HighlightedModules();

  for (const SelectedModule& module : modules) {
    const FileChoice choice = AskForCommandFile(CommandFile::OpenFirmware, module);
    if (choice.outcome == FileChoice::Outcome::Failed) return;
    if (choice.outcome == FileChoice::Outcome::Cancelled) continue;
    files.Set(module.position, choice.path);
    AskModuleValues(*this, dialog, module, choice.path, values);
  }

  PauseBeforeTransfers();

  bool loaded = false;
  bool sent = false;
  int lastResult = 0;
  for (const SelectedModule& module : modules) {
    const auto p = static_cast<std::size_t>(module.position);
    if (!files.Has(module.position) || values.serialNumber[p] == 0) continue;
    loaded = true;
    TempFile personalized;  // deleted on every way out of this turn
    if (!PersonalizeLodFile(module.device->imageBase, m_nAccessLevel, files.Get(module.position),
                            personalized, values.optionWord[p], values.serialNumber[p]))
      return;  // reported; modules already loaded stay loaded, no rescan
    Ui().UpdateMainWindow();
    lastResult =
        module.device->ArchiveFileToInst(personalized.Path(), kSendNewFirmware, m_nAccessLevel);
    sent = true;
  }

  if (loaded) RefreshInstrumentLists();
  Ui().EnableMainWindow(true);
  if (sent) ReportCompletion(kLoadTitle, lastResult != 0);
}

}  // namespace tavrel
