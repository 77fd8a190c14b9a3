/*
 * Resumes reading an append-only file from a saved place, but first checks that the place still
 * holds: the same device and inode, a file at least that long, and the bytes just before it equal
 * to the remembered last line and its newline. When the place holds, reading seeks there;
 * otherwise restart is called and the file is read from its start. Whole lines go to take one at a
 * time, and the returned end place is moved past each one. A trailing piece without a newline
 * comes back as cutLine.
 */
#include "platform/HistoryTail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/UniqueFd.h"

namespace tavrel {

namespace {

// Whether the bytes just before place.offset are place.lastLine and its
// line end, as they were when the place was taken.
bool PlaceHolds(int fd, const struct stat& st, const HistoryPlace& place) {
  // Offset 0 means no place was taken, so reading begins at the start and restart is called.
  if (place.offset == 0) return false;
  if (static_cast<std::uint64_t>(st.st_dev) != place.device ||
      static_cast<std::uint64_t>(st.st_ino) != place.inode)
    return false;
  const std::uint64_t length = place.lastLine.size() + 1;
  if (static_cast<std::uint64_t>(st.st_size) < place.offset || place.offset < length) return false;
  std::string bytes(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    // pread leaves the file offset where it is, so the later lseek or plain read still starts
    // where intended.
    const ssize_t n = ::pread(fd, bytes.data() + got, length - got,
                              static_cast<off_t>(place.offset - length + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return bytes.compare(0, place.lastLine.size(), place.lastLine) == 0 && bytes.back() == '\n';
}

}  // namespace

HistoryTail ReadHistoryAfter(const std::string& path, const HistoryPlace& place,
                             const std::function<void()>& restart,
                             const std::function<void(const std::string& line)>& take) {
  HistoryTail tail;
  // O_NONBLOCK: a FIFO in its place must not hold the reader up.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) {
    tail.missing = errno == ENOENT;
    tail.error = std::strerror(errno);
    return tail;
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    tail.error = "not a regular file";
    return tail;
  }
  tail.end.device = static_cast<std::uint64_t>(st.st_dev);
  tail.end.inode = static_cast<std::uint64_t>(st.st_ino);
  std::uint64_t offset = 0;
  if (PlaceHolds(file.get(), st, place)) {
    offset = place.offset;
    tail.end.offset = place.offset;
    tail.end.lastLine = place.lastLine;
  } else {
    tail.fromStart = true;
    restart();
  }
  if (offset != 0 && ::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
    tail.error = std::strerror(errno);
    return tail;
  }
  std::string pending;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      tail.error = std::strerror(errno);
      return tail;
    }
    if (n == 0) break;
    const char* at = buffer;
    const char* const stop = buffer + n;
    while (at < stop) {
      const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)));
      if (lf == nullptr) {
        pending.append(at, stop);
        break;
      }
      pending.append(at, lf);
      // With offset 100 and the line "abc", offset becomes 104, just past its newline.
      offset += pending.size() + 1;
      take(pending);
      tail.end.offset = offset;
      tail.end.lastLine = std::move(pending);
      pending.clear();
      at = lf + 1;
    }
  }
  tail.cutLine = std::move(pending);
  return tail;
}

}  // namespace tavrel
