// A dry run: everything a command does up to its first erase, burn or
// archive write, then the file that would go to the module checked as the
// send checks it (the write pipeline's guards), and what would be done said
// instead of done.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

// "would load XQV4051.LOD 2.4 (serial B001234, options X0003), 96464
// bytes, about 4 s, then its checksum asked". verb: "load", "restore" ...;
// shownFile: the file the user named (its name is said); sentFile: the one
// checked; serial and optionWord are said when serial is not 0.
std::string RehearsalText(const std::string& verb, const std::string& shownFile,
                          const std::string& sentFile, std::uint32_t serial = 0,
                          std::uint16_t optionWord = 0);

// An archive that a dry run would write: refused like the archive read
// refuses it (a folder, a FIFO, a device). True when it could be written.
bool ArchiveTargetUsable(const std::string& path);

}  // namespace tavrel
