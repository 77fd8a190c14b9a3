// Keeps the history of one run of a firmware command: one record per
// module, appended to the history file as soon as the module's part is
// settled, so a run cut short still leaves the records of what it did. A
// history file that cannot be written is said once per run, as a warning;
// the command goes on as if nothing had happened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "operations/HistoryRecord.h"
#include "port/UiPort.h"
#include "report/ShownCodes.h"

namespace tavrel {

struct SelectedModule;

class HistoryRecorder {
 public:
  // command: the name tavrel-cli gives it ("load", "archive-load", ...).
  // What the modules are is taken now, before a rescan replaces them.
  HistoryRecorder(std::string command, const std::vector<SelectedModule>& modules);
  ~HistoryRecorder();
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  // The error messages shown from now on concern this module (-1: none).
  void Concern(int deviceIndex);
  // The firmware or archive file the command sends into the module.
  void UseFile(int deviceIndex, const std::string& path);
  // The archive of the module was written whole to path.
  void ArchiveWritten(int deviceIndex, const std::string& path);
  // The module is about to be written, with this serial number in its
  // parameter block (0: the one the file carries); kept: the file to
  // restore it from until the write completes. A record saying so goes to
  // the history file at once: a run killed during the write leaves it
  // without its end.
  void Writing(int deviceIndex, std::uint32_t serialNumber, const std::string& kept);
  // What the read-back after writing found.
  void Verified(int deviceIndex, const VerifyResult& verify);
  // Who signed the image about to be written (empty: no trusted key).
  void SignedBy(int deviceIndex, const std::string& signer);
  // The module's part ended: its record goes to the history file.
  void Settle(int deviceIndex, ModuleOutcome outcome, const std::string& note);

 private:
  struct Module {
    int deviceIndex = -1;
    HistoryRecord record;
    std::string filePath;
    bool writing = false;
    bool settled = false;
  };
  Module* Find(int deviceIndex);
  void Append(const HistoryRecord& record);

  std::string command_;
  bool writesModules_ = false;
  std::vector<Module> modules_;
  int current_ = -1;
  bool warned_ = false;
  ShownCodeListener previousListener_;
};

}  // namespace tavrel
