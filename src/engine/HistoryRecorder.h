// Keeps the history of one run of a firmware command: one record per
// module, appended to the history file as soon as the module's part is
// settled, so a run cut short still leaves the records of what it did. A
// history file that cannot be written is said once per run, as a warning;
// a write whose start it cannot record does not begin unless the run was
// told to go on without a history.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instrument/ModuleEvents.h"
#include "history/HistoryRecord.h"
#include "port/UiPort.h"

namespace tavrel {

struct SelectedModule;

class HistoryRecorder {
 public:
  // command: the name tavrel-cli gives it ("load", "archive-load", ...);
  // writes: the command may write modules; dryRun: nothing is recorded;
  // withoutHistory: a write whose start cannot be recorded goes ahead all
  // the same (the user said so). What the modules are is taken now, before
  // a rescan replaces them.
  HistoryRecorder(std::string command, bool writes, bool dryRun, bool withoutHistory,
                  const std::vector<SelectedModule>& modules);
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  // An error message with this code was shown for the module.
  void Message(int deviceIndex, unsigned code);
  // The module's firmware version as found ("2.4"; empty: unknown).
  std::string VersionBefore(int deviceIndex);
  // The firmware or archive file the command sends into the module.
  void UseFile(int deviceIndex, const std::string& path);
  // The archive of the module was written whole to path.
  void ArchiveWritten(int deviceIndex, const std::string& path);
  // The module is about to be written, with this serial number in its
  // parameter block (0: the one the file carries); kept: the file to
  // restore it from until the write completes. A record saying so goes to
  // the history file at once: a run killed during the write leaves it
  // without its end. reason: why this write ("rollback": the archive going
  // back after a failed load). False when the record could not be written.
  bool Writing(int deviceIndex, std::uint32_t serialNumber, const std::string& kept,
               const std::string& reason = {});
  // After a failed write: the file to restore the module from.
  void KeptFor(int deviceIndex, const std::string& kept);
  // The write ended with the module possibly holding part of an image.
  void Partial(int deviceIndex);
  // What the read-back after writing found.
  void Verified(int deviceIndex, const VerifyResult& verify);
  // Who signed the image about to be written (empty: no trusted key).
  void SignedBy(int deviceIndex, const std::string& signer);
  // The module's part ended: its record goes to the history file. The
  // record as written (versions after filled in).
  const HistoryRecord& Settle(int deviceIndex, ModuleOutcome outcome, const std::string& note);

 private:
  struct Module {
    int deviceIndex = -1;
    HistoryRecord record;
    std::string filePath;
    bool writing = false;
    bool settled = false;
  };
  Module* Find(int deviceIndex);
  bool Append(const HistoryRecord& record);

  std::string command_;
  bool writesModules_ = false;
  bool dryRun_ = false;
  bool withoutHistory_ = false;
  std::vector<Module> modules_;
  bool warned_ = false;
  HistoryRecord none_;
  // The modules' checksum answers go into their records.
  ModuleEventObserver checksums_;
};

}  // namespace tavrel
