/*
 * Wraps flock on a file that Open creates if needed and keeps open until destruction; held_ tracks
 * whether this object took a lock, so Unlock and the destructor release only a lock it holds.
 */
#include "model/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tavrel::sim {

LockFile::LockFile(std::string path) : path_(std::move(path)) {}

LockFile::~LockFile() {
  Unlock();
  if (fd_ >= 0) ::close(fd_);
}

bool LockFile::Open() {
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

bool LockFile::TryLock(Kind kind) {
  if (!Open()) return false;
  if (::flock(fd_, (kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) return false;
  held_ = true;
  return true;
}

bool LockFile::Lock(Kind kind) {
  if (!Open()) return false;
  int rc;
  do {
    rc = ::flock(fd_, kind == Kind::Exclusive ? LOCK_EX : LOCK_SH);
  } while (rc != 0 && errno == EINTR);
  held_ = rc == 0;
  return held_;
}

void LockFile::Unlock() {
  if (held_ && fd_ >= 0) ::flock(fd_, LOCK_UN);
  held_ = false;
}

bool LockFile::HeldExclusivelyElsewhere(const std::string& path) {
  LockFile probe(path);
  if (!probe.Open()) return false;
  if (probe.TryLock(Kind::Shared)) return false;
  // Only a refused shared lock with EWOULDBLOCK counts as held elsewhere; when the probe does get
  // the lock, its destructor drops it again.
  return errno == EWOULDBLOCK;
}

}  // namespace tavrel::sim
