// Archive firmware (32780): each highlighted module's firmware into a .LOD
// archive file of the user's choice. The modules are left as they were.
#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "operations/CommandFileDialogs.h"
#include "operations/CommandPause.h"
#include "operations/CompletionMessage.h"
#include "operations/FileNameTable.h"
#include "operations/SelectedModules.h"
#include "platform/UiPort.h"

namespace tavrel {

void CTavrelApp::OnArchiveFirmware() {
  FileNameTable files;
  const std::vector<SelectedModule> modules = HighlightedModules();
  for (const SelectedModule& module : modules) {
    const FileChoice choice = AskForCommandFile(CommandFile::SaveArchive, module);
    if (choice.outcome == FileChoice::Outcome::Failed) return;
    if (choice.outcome == FileChoice::Outcome::Chosen) files.Set(module.position, choice.path);
  }

  FlushKeyboardAndUpdate();

  bool sent = false;
  int lastResult = 0;
  for (const SelectedModule& module : modules) {
    if (!files.Has(module.position)) continue;
    lastResult = module.device->ArchiveInstToFile(files.Get(module.position), module.record);
    sent = true;
  }

  Ui().EnableMainWindow(true);
  if (sent) ReportCompletion(kArchiveTitle, lastResult != 0);
}

}  // namespace tavrel
