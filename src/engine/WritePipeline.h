// The one way an image goes into a module. Every erase passes the same
// guards, in order, then the transfer, then the same checks:
//
//   guards:  the image fits the module and is whole (the send's file checks)
//            an image from outside carries the signature the policy asks for
//            an archive is as it was written (its digest in ARCHIVE's catalog)
//   dry run: stops here, every guard above passed
//            no stop was asked for
//            the image is kept where a restore takes it from
//            the history says the write begins
//   transfer: erase and burn (a stop asked for before the erase still
//            erases nothing)
//   checks:  the read-back (when asked), the module's own checksum
//
// A guard that says no leaves the module untouched. What a failed write
// leaves the user with (keep and name, or roll back) is the caller's policy;
// a rollback is one more write through the same pipeline.
#pragma once

#include <cstdint>
#include <string>

#include "instrument/FileMatch.h"

namespace tavrel {

class BatchResult;
class CTavrelApp;
struct ModulePlan;
struct RunOptions;
struct SelectedModule;

struct WriteRequest {
  std::string image;  // the exact file sent
  int mode = kSendNewFirmware;
  int accessLevel = 0;
  // Written into the parameter block (0: the file's own): the kept image
  // is named by it.
  std::uint32_t serialNumber = 0;
  // Why, beside the command ("rollback"); empty: the command's own write.
  std::string reason;
  // What the command chose to send (the file before personalisation, the
  // kind of send), for the guards that judge where the image came from.
  const ModulePlan* plan = nullptr;
};

enum class WriteEnd {
  Refused,          // a guard said no (said); the module is untouched
  Rehearsed,        // a dry run: every guard passed, nothing erased
  Stopped,          // a stop was asked for before the erase; the module is untouched
  NotBurned,        // the transfer failed: the module may hold part of an image
  ReadBackDiffers,  // it went through, but the image did not read back as sent
  ChecksumError,    // it went through, but the module finds its image bad
  Good,
};

struct WriteOutcome {
  WriteEnd end = WriteEnd::Refused;
  // What to say beside the module's outcome: why a guard refused, the
  // verify and checksum lines after a transfer.
  std::string note;
  // Where the image sent is kept for a restore (empty before that guard).
  std::string kept;
  unsigned transferCode = 0;  // the last error the transfer showed; 0: none

  bool Erased() const {
    return end == WriteEnd::NotBurned || end == WriteEnd::ReadBackDiffers ||
           end == WriteEnd::ChecksumError || end == WriteEnd::Good;
  }
};

class WritePipeline {
 public:
  WritePipeline(const CTavrelApp& app, BatchResult& batch, const SelectedModule& module,
                const RunOptions& options);
  // Removes the kept copy this pipeline made (none when the image kept was
  // an archive already).
  ~WritePipeline();
  WritePipeline(const WritePipeline&) = delete;
  WritePipeline& operator=(const WritePipeline&) = delete;

  WriteOutcome Write(const WriteRequest& request);

  // The kept copy stays on disk after this pipeline goes (the module is to
  // be restored from it).
  void KeepCopy() { keptIsCopy_ = false; }

 private:
  bool FitsModule(const WriteRequest& request, WriteOutcome& out);
  bool SignedAsThePolicyAsks(const WriteRequest& request, WriteOutcome& out);
  bool ArchiveAsWritten(const WriteRequest& request, WriteOutcome& out);
  bool NoStopAsked(const WriteRequest& request, WriteOutcome& out);
  bool KeepBeforeErase(const WriteRequest& request, WriteOutcome& out);
  bool HistorySaysWriting(const WriteRequest& request, WriteOutcome& out);
  void Transfer(const WriteRequest& request, WriteOutcome& out);
  void CheckWritten(const WriteRequest& request, WriteOutcome& out);
  void DropKeptCopy();

  const CTavrelApp& app_;
  BatchResult& batch_;
  const SelectedModule& module_;
  const RunOptions& options_;
  std::uint16_t fileModel_ = 0;    // the header's model code
  std::string fileSerial_;         // the header's serial number
  bool fileIsArchive_ = false;
  std::string keptCopy_;           // ours to remove
  bool keptIsCopy_ = false;
};

}  // namespace tavrel
