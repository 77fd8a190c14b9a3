#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/NewFileMode.h"
#include "platform/StaleTempFiles.h"
#include "platform/UniqueFd.h"

namespace tavrel {

namespace {

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// After a rename, the folder's entry reaches the disk only with the folder.
void SyncFolder(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

}  // namespace

TargetKind KindOfTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return TargetKind::Missing;
  if (S_ISLNK(st.st_mode)) return TargetKind::Link;
  if (S_ISREG(st.st_mode)) return TargetKind::Regular;
  return TargetKind::Other;
}

bool ReplacingFile::Begin(const std::string& target) {
  target_ = target;
  RemoveStalePartsOf(target, std::time(nullptr));
  // Hidden and not ending in .LOD: a file left by a killed process is never
  // taken for an archive.
  return temp_.Create(FolderOf(target), PartPrefixOf(target));
}

bool ReplacingFile::Finish() {
  std::FILE* stream = temp_.Stream("w+b");
  bool ok = stream != nullptr && std::fflush(stream) == 0;
  ok = ok && ::fsync(temp_.Descriptor()) == 0;
  ok = ok && ::fchmod(temp_.Descriptor(), NewFileMode()) == 0;
  return temp_.Close() && ok;
}

bool ReplacingFile::Commit() {
  if (temp_.Path().empty()) return false;
  if (::rename(temp_.Path().c_str(), target_.c_str()) != 0) {
    const int error = errno;  // the caller says why
    temp_.Remove();
    errno = error;
    return false;
  }
  Committed();
  return true;
}

bool ReplacingFile::CommitNew() {
  if (temp_.Path().empty()) return false;
  int result = ::renameat2(AT_FDCWD, temp_.Path().c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the flag: a hard link fails on an existing name
    // just the same.
    result = ::link(temp_.Path().c_str(), target_.c_str());
    if (result == 0) ::unlink(temp_.Path().c_str());
  }
  if (result != 0) {
    const int error = errno;  // the caller says why
    temp_.Remove();
    errno = error;
    return false;
  }
  Committed();
  return true;
}

void ReplacingFile::Committed() {
  temp_.Keep();  // it is the target now
  SyncFolder(FolderOf(target_));
}

}  // namespace tavrel
