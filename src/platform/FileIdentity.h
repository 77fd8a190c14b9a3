// Whether two paths name the same file: by device and inode when the file
// exists (so links and different spellings are seen through), else by the
// normalised absolute path.
#pragma once

#include <string>

namespace tavrel {

bool SameFile(const std::string& a, const std::string& b);

}  // namespace tavrel
