#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/UniqueFd.h"

namespace tavrel {

namespace {

UniqueFile Fail(FileOpenError why, FileOpenError* error) {
  if (error != nullptr) *error = why;
  return UniqueFile();
}

}  // namespace

UniqueFile OpenRegularFile(const std::string& path, FileOpenError* error) {
  if (error != nullptr) *error = FileOpenError::None;
  // Looked at first so that a device is not even opened (opening some has
  // effects of its own).
  if (!IsRegularOrMissing(path)) {
    errno = EINVAL;
    return Fail(FileOpenError::NotRegular, error);
  }
  // O_NONBLOCK: should a FIFO take the name meanwhile, opening it with no
  // writer would otherwise wait for one.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return Fail(FileOpenError::CannotOpen, error);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Fail(FileOpenError::CannotOpen, error);
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return Fail(FileOpenError::NotRegular, error);
  }
  // Reads of a regular file never block; the flag goes for plain stdio use.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Fail(FileOpenError::CannotOpen, error);
  std::FILE* stream = ::fdopen(fd.get(), "rb");
  if (stream == nullptr) return Fail(FileOpenError::CannotOpen, error);
  fd.release();
  return UniqueFile(stream);
}

bool IsRegularOrMissing(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode);
}

}  // namespace tavrel
