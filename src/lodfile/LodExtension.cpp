/*
 * Decides whether a path already ends in a given extension, ignoring letter case, and appends
 * ".LOD" to any non-empty path that does not.
 */
#include "lodfile/LodExtension.h"

#include <cctype>

namespace tavrel {

bool HasExtension(const std::string& path, const std::string& extension) {
  const std::size_t length = extension.size() + 1;
  if (path.size() <= length) return false;  // a name beside the extension is needed
  const std::size_t start = path.size() - length;
  // The dot must follow a name, so "dir/.LOD" is refused; start is at least 1 here, so start - 1
  // is in range (for "A.LOD": start 1, path[0] 'A').
  if (path[start] != '.' || path[start - 1] == '/') return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const auto a = static_cast<unsigned char>(path[start + 1 + i]);
    const auto b = static_cast<unsigned char>(extension[i]);
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}

std::string WithLodExtension(const std::string& path) {
  if (path.empty() || HasExtension(path, "LOD")) return path;
  return path + ".LOD";
}

}  // namespace tavrel
