// Whether two names lead to one file, so that a command never writes over
// the file it reads from.
#pragma once

#include <string>

namespace tavrel {

// True when both paths exist and are the same file (device and inode, so
// through symbolic and hard links too), or when either is missing and their
// normalised absolute paths are equal.
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace tavrel
