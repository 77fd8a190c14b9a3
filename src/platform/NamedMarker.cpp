#include "platform/NamedMarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tavrel {

namespace {

// A folder anyone can guess the name of (or that the environment names) is
// used only when it is a real directory of ours that nobody else can write
// to; otherwise another user could hold or fake our markers.
std::string FolderProblem(const std::string& dir) {
  // The folder the environment names may be a link; the one in /tmp not.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool named = runtime != nullptr && dir == runtime;
  struct stat st;
  if ((named ? ::stat(dir.c_str(), &st) : ::lstat(dir.c_str(), &st)) != 0)
    return dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  if (st.st_uid != ::getuid()) return dir + " belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return dir + " is not private (others may write to it)";
  return {};
}

}  // namespace

std::string NamedMarker::Directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  std::string dir = "/tmp/tavrel-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string NamedMarker::DirectoryProblem() { return FolderProblem(Directory()); }

NamedMarker::NamedMarker(const std::string& name) {
  const std::string dir = Directory();
  problem_ = FolderProblem(dir);
  if (!problem_.empty()) return;
  const std::string path = dir + "/" + name;
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) {
    problem_ = path + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    heldElsewhere_ = (error == EWOULDBLOCK);
    if (!heldElsewhere_) problem_ = path + ": " + std::strerror(error);
    return;
  }
  fd_ = std::move(fd);
}

NamedMarker::~NamedMarker() { Release(); }

NamedMarker::NamedMarker(NamedMarker&& other) noexcept
    : fd_(std::move(other.fd_)),
      heldElsewhere_(other.heldElsewhere_),
      problem_(std::move(other.problem_)) {}

NamedMarker& NamedMarker::operator=(NamedMarker&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::move(other.fd_);
    heldElsewhere_ = other.heldElsewhere_;
    problem_ = std::move(other.problem_);
  }
  return *this;
}

void NamedMarker::Release() {
  if (fd_) {
    ::flock(fd_.get(), LOCK_UN);
    fd_.reset();
  }
}

bool NamedMarker::IsHeld(const std::string& name) {
  const std::string dir = Directory();
  if (!FolderProblem(dir).empty()) return false;
  const std::string path = dir + "/" + name;
  // No file means no holder; the probe creates nothing.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) return false;
  return ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace tavrel
