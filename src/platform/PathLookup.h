// Names that the program was written for a case-insensitive file system
// (TAVREL.DAT, FIRMWARE, ARCHIVE, *.LOD): the exact name first, then a
// case-insensitive match in the same folder.
#pragma once

#include <string>

namespace tavrel {

// Joins directory and name with "/" (no separator doubled).
std::string JoinPath(const std::string& directory, const std::string& name);

// Resolves each "/"-separated component of relative below directory: exact
// when it exists, else the first case-insensitive match. When a component
// matches nothing the rest is appended unchanged (the caller then fails to
// open it as it would with the exact name).
std::string ResolveCaseInsensitive(const std::string& directory, const std::string& relative);

}  // namespace tavrel
