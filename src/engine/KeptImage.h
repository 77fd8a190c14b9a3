// Before a module is erased, the exact image about to be written is on disk
// as an archive of that module in the archive folder, so that whatever
// ends the write (a failed burn, a kill, a power cut, a read-back that
// differs) the module can be brought back with Restore Archived Firmware.
// It goes once the write has completed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// The folder kept images go into: ARCHIVE beside the program's start
// folder, made when missing (never the temporary folder, which the start-up
// sweep empties).
std::string KeptImageFolder();

// What the kept image's header says: the module it is for and the serial
// number the image is written with.
struct KeptImageOwner {
  std::uint16_t modelCode = 0;
  std::string serialNumber;  // as text, "B001234"
};

// Copies image into the kept-image folder under a new name made from the
// serial number ("B001234-Xk3P9a.LOD"), with an ARCHIVE header naming the
// owner, written through to the disk. On failure nothing is left and error
// says why.
std::optional<std::string> KeepImageForRestore(const std::string& image, const KeptImageOwner& owner,
                                               std::string& error);

// Whether path is already what a kept image would be: an archive of this
// model with this serial number (a restore's own archive needs no copy).
bool IsArchiveOf(const std::string& path, const KeptImageOwner& owner);

// A new empty file beside path, named from it with mark and six letters
// or digits ("ARCHIVE/A-CHECKSUM-ERROR-Xk3P9a.LOD"); the archive read then
// replaces it by name. Nothing, and error says why, when none can be made.
std::optional<std::string> NewNameBeside(const std::string& path, const std::string& mark, std::string& error);

// After a failed serial change: tells the user where the image is and
// what to do with it.
void ShowKeptImage(const std::string& path);

}  // namespace tavrel
