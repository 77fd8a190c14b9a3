// A dry run: everything a command does up to its first erase, burn or
// archive write, then the file that would go to the module checked as the
// send checks it, and what would be done said instead of done.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

class BatchResult;
struct SelectedModule;

// Whether the run is a rehearsal.
bool DryRunRequested();

// The module is complete with "would load XQV4051.LOD 2.4 (serial B001234,
// options X0003), 96464 bytes, about 4 s, then its checksum asked" when sentFile passes the checks,
// failed when not (the check's message was shown). verb: "load", "restore"
// ...; shownFile: the file the user named (its name is said); serial and
// optionWord are said when serial is not 0.
void RehearseSend(BatchResult& batch, const SelectedModule& module, const std::string& verb,
                  const std::string& shownFile, const std::string& sentFile, int mode,
                  int accessLevel, std::uint32_t serial = 0, std::uint16_t optionWord = 0);

// An archive that a dry run would write: refused like the archive read
// refuses it (a folder, a FIFO, a device). True when it could be written.
bool ArchiveTargetUsable(const std::string& path);

}  // namespace tavrel
