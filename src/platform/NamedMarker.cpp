#include "platform/NamedMarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tavrel {

std::string NamedMarker::Directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  // A folder of our own, readable by this user only.
  std::string dir = "/tmp/tavrel-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

namespace {

int OpenMarkerFile(const std::string& name) {
  const std::string path = NamedMarker::Directory() + "/" + name;
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

NamedMarker::NamedMarker(const std::string& name) {
  int fd = OpenMarkerFile(name);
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
  NamedMarker probe(name);
  return probe.HeldElsewhere();
}

}  // namespace tavrel
