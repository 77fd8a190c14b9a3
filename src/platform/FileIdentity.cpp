/*
 * Compares two paths by device and inode when both can be stat'ed, else by their normalised
 * absolute forms.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace tavrel {

namespace {

std::filesystem::path Normalised(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  // When absolute fails, the path as given is normalised instead, so "a/./b" still equals "a/b".
  return (absolute.empty() ? std::filesystem::path(path) : absolute).lexically_normal();
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat a;
  struct stat b;
  if (::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0)
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  return Normalised(first) == Normalised(second);
}

}  // namespace tavrel
