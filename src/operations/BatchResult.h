// What became of each highlighted module of a firmware command. A command
// over several modules is complete only when every one of them is: a
// module that failed, or one the user asked for that was left out, makes
// the whole run "did not complete". Each module's end is also kept in the
// history file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "operations/HistoryRecorder.h"
#include "operations/SelectedModules.h"
#include "operations/VerifyResult.h"
#include "port/UiPort.h"

namespace tavrel {

class BatchResult {
 public:
  // command: the command's name in the history ("load", "archive", ...).
  BatchResult(const std::vector<SelectedModule>& modules, const std::string& command);
  // Modules still open are reported as skipped: the run ended before them.
  ~BatchResult();
  BatchResult(const BatchResult&) = delete;
  BatchResult& operator=(const BatchResult&) = delete;

  // What is shown from now on concerns this module.
  void Concern(const SelectedModule& module);
  // Its part ended; the first word on a module is the one that counts.
  void Complete(const SelectedModule& module, const std::string& note = {});
  void Fail(const SelectedModule& module, const std::string& note = {});
  void Skip(const SelectedModule& module, const std::string& note = {});

  // What the history says of a module beside its outcome: the file sent
  // into it, the archive written of it, the serial number written into it
  // (just before the write; 0: the file's own). What reading it back found
  // comes on its own, through VerifyObserver.
  void UseFile(const SelectedModule& module, const std::string& path);
  void ArchiveWritten(const SelectedModule& module, const std::string& path);
  // kept: the file the module can be restored from until the write
  // completes; the history says so before the module is erased.
  void Writing(const SelectedModule& module, std::uint32_t serialNumber, const std::string& kept);
  // Who signed the image the module is to take (empty: no trusted key).
  void SignedBy(const SelectedModule& module, const std::string& signer);

  // Every module completed.
  bool AllComplete() const;

 private:
  struct Entry {
    int deviceIndex;
    bool settled = false;
    ModuleOutcome outcome = ModuleOutcome::Skipped;
  };
  void Settle(const SelectedModule& module, ModuleOutcome outcome, const std::string& note);
  Entry* Find(const SelectedModule& module);

  std::vector<Entry> entries_;
  HistoryRecorder history_;
  // Read-back results of this run's modules go into their history records.
  VerifyObserver verifyToHistory_;
};

}  // namespace tavrel
