#include "platform/FileIdentity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace tavrel {

namespace {

std::string Normalised(const std::string& path) {
  std::error_code ec;
  // Resolves the links of the part that exists, so a missing file in a
  // linked folder still compares equal to its real path.
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  if (ec) p = std::filesystem::absolute(path, ec).lexically_normal();
  return p.string();
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  const bool hasA = ::stat(a.c_str(), &sa) == 0;
  const bool hasB = ::stat(b.c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA != hasB) return false;
  return Normalised(a) == Normalised(b);
}

}  // namespace tavrel
