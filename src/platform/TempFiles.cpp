/*
 * Picks a temporary folder from the environment and manages one mkostemp-created file per TempFile
 * object. A TempFile holds the descriptor, an optional stdio stream over it, and the path. Close
 * ends whichever of the two is open; Remove also unlinks the file. The destructor and move
 * assignment remove the file unless Keep was called.
 */
#include "platform/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/Settings.h"

namespace tavrel {

std::string GetTempDirectory() {
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  struct stat st;
  if (::stat("/tmp", &st) == 0 && S_ISDIR(st.st_mode)) return "/tmp";
  return CurrentSettings().firmwareDir;
}

std::size_t GetTempDirectory(char* buffer, std::size_t size) {
  const std::string dir = GetTempDirectory();
  // Size must hold the text and its terminator: "/tmp" needs at least 5.
  if (buffer == nullptr || dir.size() + 1 > size) return 0;
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return dir.size();
}

TempFile::~TempFile() {
  Close();
  if (!keep_) Remove();
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      stream_(std::exchange(other.stream_, nullptr)),
      path_(std::move(other.path_)),
      keep_(other.keep_) {
  // Cleared so that the moved-from object's destructor unlinks nothing.
  other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Close();
    if (!keep_) Remove();
    fd_ = std::move(other.fd_);
    stream_ = std::exchange(other.stream_, nullptr);
    path_ = std::move(other.path_);
    other.path_.clear();
    keep_ = other.keep_;
  }
  return *this;
}

bool TempFile::Create(const std::string& directory, const std::string& prefix) {
  Close();
  if (!keep_) Remove();
  // A new file starts unkept even if Keep was called for the previous one.
  keep_ = false;
  std::string pattern = (directory.empty() ? std::string(".") : directory);
  if (pattern.back() != '/') pattern += '/';
  pattern += prefix + "XXXXXX";
  // mkostemp rewrites the six X's in place, turning "/tmp/QZXXXXXX" into a name such as
  // "/tmp/QZXk3P9a", so it needs a writable copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // Close-on-exec: a program we start must not inherit our open files.
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd) return false;
  fd_ = std::move(fd);
  path_ = name.data();
  return true;
}

std::FILE* TempFile::Stream(const char* mode) {
  // Once a stream exists, later modes are ignored and the first stream is returned.
  if (stream_ != nullptr) return stream_;
  if (!fd_) return nullptr;
  stream_ = ::fdopen(fd_.get(), mode);
  return stream_;
}

bool TempFile::Close() {
  bool ok = true;
  if (stream_ != nullptr) {
    ok = std::fclose(stream_) == 0;  // closes the descriptor too
    stream_ = nullptr;
    // fclose has already closed the descriptor; releasing it stops a second close.
    fd_.release();
  } else if (fd_) {
    ok = fd_.close();
  }
  return ok;
}

void TempFile::Remove() {
  Close();
  if (!path_.empty()) {
    ::unlink(path_.c_str());
    path_.clear();
  }
}

}  // namespace tavrel
