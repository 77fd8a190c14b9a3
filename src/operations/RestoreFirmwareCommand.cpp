// Restore archived firmware (32781): an archive file sent back into each
// highlighted module; the send refuses a file made from another module.
#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "operations/CommandFileDialogs.h"
#include "operations/CompletionMessage.h"
#include "operations/FileNameTable.h"
#include "operations/InstrumentListRefresh.h"
#include "operations/SelectedModules.h"
#include "platform/UiPort.h"

namespace tavrel {

void CTavrelApp::OnRestoreFirmware() {
  FileNameTable files;
  bool chosen = false;
  const std::vector<SelectedModule> modules = HighlightedModules();
  for (const SelectedModule& module : modules) {
    const FileChoice choice = AskForCommandFile(CommandFile::OpenArchive, module);
    if (choice.outcome == FileChoice::Outcome::Failed) return;
    if (choice.outcome != FileChoice::Outcome::Chosen) continue;
    chosen = true;
    files.Set(module.position, choice.path);
  }

  bool sent = false;
  int lastResult = 0;
  for (const SelectedModule& module : modules) {
    if (!files.Has(module.position)) continue;
    lastResult = module.device->ArchiveFileToInst(files.Get(module.position), kSendArchive,
                                                  m_nAccessLevel);
    sent = true;
  }

  if (chosen) RefreshInstrumentLists();
  Ui().EnableMainWindow(true);
  if (sent) ReportCompletion(kRestoreTitle, lastResult != 0);
}

}  // namespace tavrel
