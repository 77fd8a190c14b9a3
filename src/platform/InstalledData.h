// The data an installed Tavrel ships (the help file): in the data folder of
// the prefix it is installed under, found from the program's own location so
// that the installed tree may be moved or unpacked anywhere.
#pragma once

#include <string>

namespace tavrel {

// The path of `name` in the data folder that belongs to the program at
// `program` (its executable's path): the program's folder, then the data
// folder relative to the binary folder, then `name`. Empty when that file
// cannot be read.
std::string InstalledDataFile(const std::string& program, const std::string& name);

// The same for the running program (its path from /proc/self/exe).
std::string InstalledDataFile(const std::string& name);

}  // namespace tavrel
