/*
 * Turns plain facts about one module into the one state the lists show, testing kinds worst first
 * so the first that holds wins. StateOf checks an unfinished write in the history, then a failed
 * write in the last command's report, then a bad checksum, then a missing record or foreign lock,
 * debug mode and a newer waiting image, and falls back to Current. Restoring builds both
 * write-damage states and picks the file to restore from.
 */
#include "engine/ModuleState.h"

#include "app/StartupWarnings.h"
#include "engine/BatchReport.h"
#include "history/HistoryRecord.h"

namespace tavrel {

namespace {

// The first non-empty kept file wins: the unfinished write's, then the report's, then the newest
// history record's; empty when none names one.
std::string KeptFile(const ModuleStateFacts& f) {
  if (f.unfinished != nullptr && !f.unfinished->kept.empty()) return f.unfinished->kept;
  if (f.report != nullptr && !f.report->kept.empty()) return f.report->kept;
  if (f.lastRecord != nullptr && f.lastRecord->kept) return f.lastRecord->kept->path;
  return {};
}

// When and by what command the last write was made, as far as the history
// says: " (load at 2026-12-13T05:20:31Z)".
std::string WhichWrite(const HistoryRecord* record) {
  if (record == nullptr || record->command.empty()) return {};
  return " (" + record->command + (record->time.empty() ? "" : " at " + record->time) + ")";
}

// Counts only when the last command writes firmware and kept a file for this module, so a failure
// with no kept image is not taken as part-written.
bool ReportedWriteFailed(const ModuleStateFacts& f) {
  return f.report != nullptr && f.reportWrites && f.report->outcome == ModuleOutcome::Failed &&
         !f.report->kept.empty();
}

bool ChecksumReportedBad(const ModuleStateFacts& f) {
  // The newest answer counts: a good one after a bad one clears it.
  if (f.report != nullptr && f.report->checksum)
    return f.report->checksum->result == ChecksumResult::Bad;
  // With no checksum in the report, the newest history record decides; with neither, the checksum
  // is not bad.
  return f.lastRecord != nullptr && f.lastRecord->checksum &&
         f.lastRecord->checksum->result == ChecksumResult::Bad;
}

// Without a kept file the waiting image is offered instead: imageVersion "2.4" adds "load its
// image 2.4 again" and LoadNewer; with neither, the action stays None.
ModuleState Restoring(ModuleStateKind kind, std::string detail, const ModuleStateFacts& f) {
  ModuleState s{kind, ModuleStateWords(kind), std::move(detail), KeptFile(f), NextAction::None};
  if (!s.restoreFrom.empty()) {
    s.detail += " Restore it from " + s.restoreFrom +
                ", the image the write was sending, kept until a write of the module completes.";
    s.action = NextAction::Restore;
  } else if (!f.imageVersion.empty()) {
    s.detail += " No file was kept for it: load its image " + f.imageVersion + " again.";
    s.action = NextAction::LoadNewer;
  }
  return s;
}

}  // namespace

const char* ModuleStateWords(ModuleStateKind kind) {
  switch (kind) {
    case ModuleStateKind::Interrupted: return "Write interrupted";
    case ModuleStateKind::WriteFailed: return "Write failed";
    case ModuleStateKind::ChecksumBad: return "Checksum bad";
    case ModuleStateKind::Unknown: return "Unknown module";
    case ModuleStateKind::NotInDebugMode: return "Not in debug mode";
    case ModuleStateKind::NewerImage: return "Newer image";
    case ModuleStateKind::Current: return "Current";
  }
  // Reached only for a value outside the enum.
  return "Unknown module";
}

ModuleState StateOf(const ModuleStateFacts& f) {
  const std::string result = f.lastRecord != nullptr ? f.lastRecord->result : std::string();
  if (f.unfinished != nullptr) {
    // An unfinished write with no record, or whose record still says interrupted or writing, never
    // ended; any other result means it ended in failure.
    if (f.lastRecord == nullptr || result == kHistoryInterrupted || result == kHistoryWriting)
      return Restoring(ModuleStateKind::Interrupted,
                       "A write of it began and never ended" + WhichWrite(f.lastRecord) +
                           ": it may hold part of an image.",
                       f);
    return Restoring(ModuleStateKind::WriteFailed,
                     "Its last write failed after the erase" + WhichWrite(f.lastRecord) +
                         ": it may hold part of an image.",
                     f);
  }
  if (ReportedWriteFailed(f))
    return Restoring(ModuleStateKind::WriteFailed,
                     "The last command's write of it failed after the erase: it may hold part of "
                     "an image.",
                     f);
  if (ChecksumReportedBad(f)) {
    ModuleState s{ModuleStateKind::ChecksumBad, ModuleStateWords(ModuleStateKind::ChecksumBad),
                  "It reported a checksum error: its image is not sound.", {}, NextAction::None};
    // A load or a new checksum is offered only in debug mode; with no waiting image the button
    // asks the checksum instead.
    if (f.debugMode) {
      s.detail += " Load its image again, or ask the checksum once more.";
      s.action = f.imageVersion.empty() ? NextAction::AskChecksum : NextAction::LoadNewer;
    }
    return s;
  }
  // A held module shows as unknown even with a record, since what it is could not be read.
  if (!f.hasRecord || f.inUse) {
    ModuleState s{ModuleStateKind::Unknown, ModuleStateWords(ModuleStateKind::Unknown), {}, {},
                  NextAction::None};
    s.detail = f.inUse ? "Another program holds it (message 181): Tavrel could not read what it is."
                       : "TAVREL.DAT has no record of it: Tavrel does not load its firmware.";
    return s;
  }
  if (!f.debugMode)
    return {ModuleStateKind::NotInDebugMode, ModuleStateWords(ModuleStateKind::NotInDebugMode),
            "It runs its application firmware, which Tavrel cannot write; it can be written once "
            "it runs its debugger.",
            {}, NextAction::None};
  // imageNewer comes from the caller; an empty running version reads as "an unknown version".
  if (f.imageNewer)
    return {ModuleStateKind::NewerImage, ModuleStateWords(ModuleStateKind::NewerImage),
            "The firmware folder holds version " + f.imageVersion + " for it; it runs " +
                (f.version.empty() ? std::string("an unknown version") : f.version) + ".",
            {}, NextAction::LoadNewer};
  return {ModuleStateKind::Current, ModuleStateWords(ModuleStateKind::Current),
          f.imageVersion.empty()
              ? "No image for it waits in the firmware folder; nothing is known against it."
              : "It runs " + (f.version.empty() ? std::string("an unknown version") : f.version) +
                    "; the firmware folder holds nothing later.",
          {}, NextAction::AskChecksum};
}

}  // namespace tavrel
