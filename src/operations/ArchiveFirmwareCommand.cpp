// Archive firmware (32780): each highlighted module's firmware into a .LOD
// archive file of the user's choice. The modules are left as they were.
#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "modules/ModuleRecord.h"
#include "operations/BatchResult.h"
#include "operations/ChosenFiles.h"
#include "operations/CommandPause.h"
#include "operations/CompletionMessage.h"
#include "operations/FileNameTable.h"
#include "operations/ModuleNotes.h"
#include "operations/SelectedModules.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"

namespace tavrel {

// The first pass asks every module for an archive path. A Failed answer ends the command before
// anything is read, and a cancel skips that module. The second pass reads each module that has a
// path.
void CTavrelApp::OnArchiveFirmware() {
  FileNameTable files;
  ChosenFiles chosen;  // one archive file per module
  const std::vector<SelectedModule> modules = HighlightedModules();
  BatchResult batch(modules, "archive");
  for (const SelectedModule& module : modules) {
    batch.Concern(module);
    const FileChoice choice = chosen.Ask(CommandFile::SaveArchive, module);
    if (choice.outcome == FileChoice::Outcome::Failed) return;
    if (choice.outcome == FileChoice::Outcome::Chosen)
      files.Set(module.position, choice.path);
    else
      batch.Skip(module, kNoteNoFile);
  }

  // Pending keystrokes are cleared and the window repainted before the reads start.
  FlushKeyboardAndUpdate();

  bool sent = false;
  for (const SelectedModule& module : modules) {
    if (!files.Has(module.position)) continue;
    // Checked between modules only; modules not reached are reported as skipped when batch is
    // destroyed.
    if (InterruptionRequested()) break;
    batch.Concern(module);
    if (module.device->ArchiveInstToFile(files.Get(module.position), NomenclatureOf(module.record))) {
      batch.ArchiveWritten(module, files.Get(module.position));
      batch.Complete(module);
    } else
      batch.Fail(module, InterruptionRequested() ? kNoteArchiveInterrupted : std::string());
    // Set after a failed archive too, so any attempt produces the completion message.
    sent = true;
  }

  Ui().EnableMainWindow(true);
  if (sent) ReportCompletion(kArchiveTitle, batch.AllComplete());
}

}  // namespace tavrel
