// Temporary images that a killed run of the program left behind: removed
// at the next start once they are old enough that no run can still be
// writing them. Only the program's own names, only the folders it writes
// in, only regular files of this user. The images a write keeps for a
// restore ("B001234-Xk3P9a.LOD" in the archive folder) are none of these:
// they stay until the user removes them.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace tavrel {

// A day: no transfer runs that long.
inline constexpr std::chrono::seconds kStaleTempAge = std::chrono::hours(24);

// ".NAME.part-XXXXXX" (a file being written before it takes NAME) and, in
// the temporary folder, "QZXXXXXX" (a personalised image) and "TIXXXXXX"
// (the archive of a serial-number change); X: the letters and digits of
// mkstemp.
bool IsPartName(const std::string& name);
bool IsTempImageName(const std::string& name);

// Removes the stale files with those names directly in each folder (not
// below it): the temporary folder gets both kinds, the others the part
// files only. Returns how many went.
std::size_t RemoveStaleTempFiles(const std::string& tempFolder, const std::vector<std::string>& folders,
                                 std::time_t now, std::chrono::seconds age = kStaleTempAge);

// The start of the part files' names of one target: ".NAME.part-", NAME
// cut short (between characters) when the whole name with its six unique
// letters would not fit in a folder entry, so that any name a user may give
// can be written.
std::string PartPrefixOf(const std::string& target);

// Removes the stale part files of one target (".NAME.part-XXXXXX" beside
// it), before a new one is begun.
std::size_t RemoveStalePartsOf(const std::string& target, std::time_t now,
                               std::chrono::seconds age = kStaleTempAge);

}  // namespace tavrel
