// What follows a module's write when the user asked for it: the read-back
// of the image (verify after write) and, for Archive and load, the archive
// sent back at once when the load failed.
#pragma once

#include <string>

namespace tavrel {

struct SelectedModule;

// With verify asked for, reads the written image back: true when it is as
// sent, and note receives the verify line. Without, true and no note.
bool VerifyIfAsked(const SelectedModule& module, const std::string& sentFile, std::string& note);

// After a write that went through (and read back, when asked), the module
// checks its own image: whatever no check of ours can see, it knows.
enum class ModuleChecksum {
  Confirmed,     // it reports no checksum error
  NotConfirmed,  // the query failed (reported): the write stands, with a warning
  Error,         // it reports a checksum error: the write failed
};
inline constexpr char kNoteChecksumNotConfirmed[] = "checksum not confirmed";

// note: the line to say beside the outcome when it is not Confirmed.
ModuleChecksum CheckModuleChecksum(const SelectedModule& module, std::string& note);

// The note of a module whose load failed after its archive was written
// (verifyFailure: the verify line when the load went through but did not
// read back; empty when the load itself failed, loadErrorCode being the
// last error code it showed, 0 for none). With restore on failure asked
// for, the archive goes back first and the note tells both ("load failed
// [168]; archive ARCHIVE/X.LOD restored, verified"); otherwise it says
// where to restore from.
std::string NoteAfterFailedLoad(const SelectedModule& module, const std::string& archive,
                                const std::string& verifyFailure, unsigned loadErrorCode,
                                int accessLevel);

}  // namespace tavrel
