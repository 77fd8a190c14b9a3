// Restore archived firmware (32781): an archive file sent back into each
// highlighted module; the send refuses a file made from another module. A
// module that holds no valid firmware takes its archive only after the user
// confirmed it.
#include <set>

#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "operations/BatchResult.h"
#include "operations/CommandFileDialogs.h"
#include "operations/CompletionMessage.h"
#include "operations/DryRun.h"
#include "operations/FileNameTable.h"
#include "operations/InstrumentListRefresh.h"
#include "operations/ModuleNotes.h"
#include "operations/RecoveryQuestion.h"
#include "operations/SelectedModules.h"
#include "operations/WriteFollowUp.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"

namespace tavrel {

// Works in two passes: first every highlighted module is asked for its archive file and, when
// needed, the recovery confirmation; only then are the chosen files sent, so no question comes
// between sends.
void CTavrelApp::OnRestoreFirmware() {
  FileNameTable files;
  std::set<int> recovered;  // positions whose archive goes in as it is
  bool chosen = false;
  const std::vector<SelectedModule> modules = HighlightedModules();
  BatchResult batch(modules, "restore");
  for (const SelectedModule& module : modules) {
    batch.Concern(module);
    const FileChoice choice = AskForCommandFile(CommandFile::OpenArchive, module);
    // A failed file dialog ends the whole command at once, before anything is sent, skipping the
    // list refresh and the EnableMainWindow call below.
    if (choice.outcome == FileChoice::Outcome::Failed) return;
    if (choice.outcome != FileChoice::Outcome::Chosen) {
      batch.Skip(module, kNoteNoFile);
      continue;
    }
    chosen = true;
    // Confirmed recovery marks the position so the send uses kSendRecovery instead of
    // kSendArchive; Declined and Failed give the position no file, so the second pass skips it.
    switch (AskRecovery(module, choice.path)) {
      case Recovery::NotNeeded: break;
      case Recovery::Confirmed: recovered.insert(module.position); break;
      case Recovery::Declined: batch.Skip(module, kNoteNoValidFirmware); continue;
      case Recovery::Failed: batch.Fail(module); continue;
    }
    files.Set(module.position, choice.path);
    batch.UseFile(module, choice.path);
  }

  bool sent = false;
  for (const SelectedModule& module : modules) {
    if (!files.Has(module.position)) continue;
    // An interruption stops the loop before the next module is sent; modules not yet reached get
    // no outcome from this loop.
    if (InterruptionRequested()) break;
    batch.Concern(module);
    const int mode = recovered.count(module.position) != 0 ? kSendRecovery : kSendArchive;
    // A dry run only rehearses the send with the same file and mode; it never sets sent, so no
    // completion report follows, and the list refresh is skipped too.
    if (DryRunRequested()) {
      RehearseSend(batch, module, "restore", files.Get(module.position), files.Get(module.position),
                   mode, m_nAccessLevel);
      continue;
    }
    batch.Writing(module);
    const int result =
        module.device->ArchiveFileToInst(files.Get(module.position), mode, m_nAccessLevel);
    sent = true;
    if (result)
      SettleWrittenModule(batch, module, files.Get(module.position));
    else
      batch.Fail(module, InterruptionRequested() ? kNoteBurnInterrupted : std::string());
  }

  // Lists are refreshed whenever any file was chosen, even if every send failed or was
  // interrupted.
  if (chosen && !DryRunRequested()) RefreshInstrumentLists();
  Ui().EnableMainWindow(true);
  // The completion message appears only when at least one real send was attempted.
  if (sent) ReportCompletion(kRestoreTitle, batch.AllComplete());
}

}  // namespace tavrel
