// What became of each module of a firmware command, kept as the run goes:
// the report the command returns, the outcomes the front end is told of as
// they happen, and each module's record in the history file. A command over
// several modules is complete only when every one of them is: a module that
// failed, or one the user asked for that was left out, makes the whole run
// "did not complete".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/BatchReport.h"
#include "engine/HistoryRecorder.h"
#include "engine/SelectedModules.h"
#include "history/VerifyResult.h"
#include "port/UiPort.h"
#include "report/ShownCodes.h"

namespace tavrel {

struct CommandSpec;
struct RunOptions;

class BatchResult {
 public:
  BatchResult(const std::vector<SelectedModule>& modules, const CommandSpec& spec,
              const RunOptions& options);
  // Settles what is still open (see Finish).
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
  // completes; the history says so before the module is erased. False when
  // that could not be recorded.
  bool Writing(const SelectedModule& module, std::uint32_t serialNumber, const std::string& kept,
               const std::string& reason = {});
  // Where the module is to be restored from after its write failed.
  void KeptFor(const SelectedModule& module, const std::string& kept);
  // Its write ended with the module possibly holding part of an image: the
  // history keeps warning of it until a later write of it completes.
  void MayHoldPartImage(const SelectedModule& module);
  // A module was read or written for real.
  void Worked() { report_.worked = true; }
  // Who signed the image the module is to take (empty: no trusted key).
  void SignedBy(const SelectedModule& module, const std::string& signer);

  // Every module completed.
  bool AllComplete() const { return report_.AllComplete(); }

  // Modules still open are settled as skipped (the run ended before them)
  // and nothing more concerns any module: called before a rescan renumbers
  // the modules or the end message shows.
  void Finish();
  const BatchReport& Report() const { return report_; }
  // The message the run ended with.
  void Ended(const std::string& completionText) { report_.completionText = completionText; }
  BatchReport TakeReport();

 private:
  void Settle(const SelectedModule& module, ModuleOutcome outcome, const std::string& note);
  ModuleReport* Find(int deviceIndex);

  BatchReport report_;
  HistoryRecorder history_;
  int current_ = -1;  // the module messages concern now
  bool finished_ = false;
  ShownCodeListener previousListener_;
  // Read-back results of this run's modules go into the report and the history.
  VerifyObserver verifyObserver_;
  // So do the modules' answers to the checksum query.
  ModuleEventObserver checksums_;
};

}  // namespace tavrel
