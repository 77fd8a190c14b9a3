#include "platform/NamedMarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tavrel {

namespace {

// A folder in /tmp has a name anyone can guess: use it only when it is a
// real directory of ours that nobody else can write to.
bool IsPrivateDirectory(const std::string& dir) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string MarkerPath(const std::string& name) {
  const std::string dir = NamedMarker::Directory();
  if (dir.empty()) return {};
  return dir + "/" + name;
}

}  // namespace

std::string NamedMarker::Directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  std::string dir = "/tmp/tavrel-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  return IsPrivateDirectory(dir) ? dir : std::string();
}

NamedMarker::NamedMarker(const std::string& name) {
  const std::string path = MarkerPath(name);
  if (path.empty()) return;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldElsewhere_ = (errno == EWOULDBLOCK);
    ::close(fd);
    return;
  }
  fd_ = fd;
}

NamedMarker::~NamedMarker() { Release(); }

NamedMarker::NamedMarker(NamedMarker&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), heldElsewhere_(other.heldElsewhere_) {}

NamedMarker& NamedMarker::operator=(NamedMarker&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    heldElsewhere_ = other.heldElsewhere_;
  }
  return *this;
}

void NamedMarker::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

bool NamedMarker::IsHeld(const std::string& name) {
  const std::string path = MarkerPath(name);
  if (path.empty()) return false;
  // No file means no holder; the probe creates nothing.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace tavrel
