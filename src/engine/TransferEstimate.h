// How long a firmware send takes at least: the waits it must make, a pause
// after each block and the pause before a command's transfers. The module's
// own erase and programming time comes on top and is not known here.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

// The size of the file a send would read; 0 when it cannot be looked at.
std::uint64_t SendFileBytes(const std::string& path);
// Blocks a file of this many bytes is sent in.
std::uint64_t SendBlocks(std::uint64_t fileBytes);
// Whole seconds, rounded up, for the send of a file of this size after the
// pause before transfers.
std::uint64_t EstimatedSendSeconds(std::uint64_t fileBytes);
// "about 4 s"
std::string AboutSeconds(std::uint64_t seconds);

}  // namespace tavrel
