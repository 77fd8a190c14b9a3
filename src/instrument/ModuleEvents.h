// What happened to a module while a command worked on it, told as it
// happens to whoever records a run (the history, tavrel-cli's report): the
// module was told to erase its image, so it is changed from then on, and
// what it answered to the checksum query. Modules are named by place
// (frame, slot), which a rescan does not change.
#pragma once

#include <functional>
#include <string>

namespace tavrel {

struct ModuleIdentity;

enum class ChecksumResult { Good, Bad, NoReply };

struct ChecksumReading {
  ChecksumResult result = ChecksumResult::NoReply;
  // The text the module gave after the first comma of its reply, blanks at
  // its ends taken off and bytes outside printable ASCII as \xNN; empty
  // when it gave none.
  std::string value;
};

// "good", "bad", "no-reply": as the JSON documents and the history say it.
const char* ChecksumResultName(ChecksumResult result);

// The checksum text of a reply as ChecksumReading keeps it.
std::string ChecksumValueText(const char* text);

// Registered for the life of the object; either callback may be empty.
class ModuleEventObserver {
 public:
  using EraseCallback = std::function<void(int frame, int slot)>;
  using ChecksumCallback = std::function<void(int frame, int slot, const ChecksumReading&)>;
  ModuleEventObserver(EraseCallback onErase, ChecksumCallback onChecksum);
  ~ModuleEventObserver();
  ModuleEventObserver(const ModuleEventObserver&) = delete;
  ModuleEventObserver& operator=(const ModuleEventObserver&) = delete;

 private:
  EraseCallback onErase_;
  ChecksumCallback onChecksum_;
  friend void PublishEraseBegun(const ModuleIdentity& module);
  friend void PublishChecksumReading(const ModuleIdentity& module, const ChecksumReading& reading);
};

// The erase command is about to go to the module.
void PublishEraseBegun(const ModuleIdentity& module);
void PublishChecksumReading(const ModuleIdentity& module, const ChecksumReading& reading);

}  // namespace tavrel
