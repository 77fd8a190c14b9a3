// One value of a .LOD header, read without a word to the user: for what the
// first pass tells or checks before the load reads the header itself, with
// its messages.
#pragma once

#include <string>

namespace tavrel {

// The value of the header line "KEY:value" (key given with its colon, as
// "FW_VERSION:"); empty when the file cannot be read or has no such line
// before END_HEADER.
std::string PeekHeaderValue(const std::string& path, const char* key);

}  // namespace tavrel
