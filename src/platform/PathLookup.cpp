#include "platform/PathLookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/UniqueDir.h"

namespace tavrel {

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of directory whose name equals name regardless of case. When
// several do, the smallest name wins, so the choice does not depend on the
// order the file system lists them in.
bool FindFolded(const std::string& directory, const std::string& name, std::string& found) {
  const UniqueDir dir(::opendir(directory.empty() ? "." : directory.c_str()));
  if (!dir) return false;
  bool ok = false;
  while (dirent* entry = ::readdir(dir.get())) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0 && (!ok || found > entry->d_name)) {
      found = entry->d_name;
      ok = true;
    }
  }
  return ok;
}

}  // namespace

std::string ResolveCaseInsensitive(const std::string& directory, const std::string& relative) {
  // An absolute name does not hang below directory.
  std::string current = (!relative.empty() && relative.front() == '/') ? "/" : directory;
  std::size_t pos = 0;
  while (pos <= relative.size()) {
    std::size_t slash = relative.find('/', pos);
    std::string part = relative.substr(pos, slash == std::string::npos ? std::string::npos
                                                                        : slash - pos);
    if (!part.empty()) {
      std::string exact = JoinPath(current, part);
      std::string folded;
      if (Exists(exact) || part == "." || part == "..") {
        current = exact;
      } else if (FindFolded(current, part, folded)) {
        current = JoinPath(current, folded);
      } else {
        // Nothing matches: keep the rest as given.
        return JoinPath(current, relative.substr(pos));
      }
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return current;
}

}  // namespace tavrel
