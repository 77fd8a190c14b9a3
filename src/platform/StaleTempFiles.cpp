/*
 * Recognises the program's temporary image names and part-file names, and removes stale ones from
 * given folders. Every removal goes through RemoveStale, which takes a name test and deletes only
 * matching regular files of the effective user whose change time is at least age ago.
 * RemoveStaleTempFiles sweeps the temporary folder for both kinds and each other folder for part
 * files only. RemoveStalePartsOf sweeps one folder for the parts of a single target, matched
 * against the prefix that PartPrefixOf builds.
 */
#include "platform/StaleTempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <functional>

#include "platform/UniqueDir.h"
#include "platform/UniqueFd.h"

namespace tavrel {

namespace {

constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of mkstemp

// Exactly six ASCII letters or digits, as mkstemp fills in; the cast keeps bytes above 127 from
// reaching isalnum as negative values.
bool IsUniquePart(const std::string& text) {
  if (text.size() != kUniqueLength) return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Removes the entries of folder whose name passes `wanted` and that are
// regular files of this user, last changed before now - age.
std::size_t RemoveStale(const std::string& folder, const std::function<bool(const std::string&)>& wanted,
                        std::time_t now, std::chrono::seconds age) {
  UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return 0;
  const UniqueDir dir(::fdopendir(fd.get()));
  if (!dir) return 0;
  // The stream owns the descriptor from here; it stays valid for fstatat.
  const int dirFd = fd.release();
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!wanted(name)) continue;
    struct stat st;
    // Not followed: a link with such a name is not ours to judge.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // A file changed exactly at now - age counts as stale: with age 86400 and now 100000, an mtime
    // of 13600 is removed and 13601 is kept.
    if (st.st_mtime > now - static_cast<std::time_t>(age.count())) continue;
    if (::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace

bool IsPartName(const std::string& name) {
  static const std::string kPart = ".part-";
  // The shortest match is 14 bytes: the dot, one name byte, ".part-" and six letters, as in
  // ".a.part-Xk3P9a".
  if (name.size() < 1 + 1 + kPart.size() + kUniqueLength || name[0] != '.') return false;
  const std::size_t at = name.size() - kUniqueLength - kPart.size();
  return name.compare(at, kPart.size(), kPart) == 0 && IsUniquePart(name.substr(at + kPart.size()));
}

bool IsTempImageName(const std::string& name) {
  return name.size() == 2 + kUniqueLength && (name.rfind("QZ", 0) == 0 || name.rfind("TI", 0) == 0) &&
         IsUniquePart(name.substr(2));
}

std::size_t RemoveStaleTempFiles(const std::string& tempFolder, const std::vector<std::string>& folders,
                                 std::time_t now, std::chrono::seconds age) {
  std::size_t removed = RemoveStale(
      tempFolder, [](const std::string& n) { return IsTempImageName(n) || IsPartName(n); }, now, age);
  for (const std::string& folder : folders) removed += RemoveStale(folder, IsPartName, now, age);
  return removed;
}

std::string PartPrefixOf(const std::string& target) {
  static const std::string kPart = ".part-";
  std::string name = std::filesystem::path(target).filename().string();
  // With Linux's NAME_MAX of 255, room is 242, so the dot, the name, ".part-" and six letters
  // together fill at most one folder entry.
  const std::size_t room = NAME_MAX - 1 - kPart.size() - kUniqueLength;
  if (name.size() > room) {
    std::size_t cut = room;
    // Not inside a UTF-8 character: its continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + kPart;
}

std::size_t RemoveStalePartsOf(const std::string& target, std::time_t now, std::chrono::seconds age) {
  const std::filesystem::path path(target);
  const std::string prefix = PartPrefixOf(target);
  const std::string folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
  // Only the prefix followed by exactly six letters or digits matches, so longer names that share
  // the prefix are left alone.
  auto ofTarget = [&](const std::string& n) {
    return n.size() == prefix.size() + kUniqueLength && n.rfind(prefix, 0) == 0 &&
           IsUniquePart(n.substr(prefix.size()));
  };
  return RemoveStale(folder, ofTarget, now, age);
}

}  // namespace tavrel
