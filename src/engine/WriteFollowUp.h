// The checks after a write that went through: the read-back of the image
// (when asked for) and the module's own checksum.
#pragma once

#include <string>

namespace tavrel {

struct SelectedModule;

// With verify asked for, reads the written image back: true when it is as
// sent, and note receives the verify line. Without, true and no note.
bool VerifyIfAsked(bool verify, const SelectedModule& module, const std::string& sentFile,
                   std::string& note);

// After a write that went through (and read back, when asked), the module
// checks its own image: whatever no check of ours can see, it knows.
enum class ModuleChecksum {
  Confirmed,     // it reports no checksum error
  NotConfirmed,  // the query failed (reported): the write stands, with a warning
  Error,         // it reports a checksum error: the write failed
};
inline constexpr char kNoteChecksumNotConfirmed[] = "checksum not confirmed";

// note: the line to say beside the outcome when it is not Confirmed;
// checksum: the module's checksum as it gave it (empty without a reply).
ModuleChecksum CheckModuleChecksum(const SelectedModule& module, std::string& note,
                                   std::string* checksum = nullptr);

}  // namespace tavrel
