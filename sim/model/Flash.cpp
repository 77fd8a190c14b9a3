#include "model/Flash.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tavrel::sim {
namespace {

// Erased flash is written this much at a time, so that erasing a large
// flash costs no memory of its size.
constexpr std::size_t kErasedBlock = 64 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t length, off_t offset) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pwrite(fd, bytes + done, length - done, offset + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// 0xFF over [from, to) of the file.
bool WriteErased(int fd, off_t from, off_t to) {
  static const auto erased = [] {
    std::array<std::uint8_t, kErasedBlock> block;
    block.fill(0xFF);
    return block;
  }();
  for (off_t at = from; at < to;) {
    const auto n = static_cast<std::size_t>(std::min<off_t>(to - at, static_cast<off_t>(erased.size())));
    if (!WriteAll(fd, erased.data(), n, at)) return false;
    at += static_cast<off_t>(n);
  }
  return true;
}

// The file open for writing, a new or short one first filled up to the
// flash size with 0xFF so that the file always shows the whole flash.
// Not ok() when that fails.
FileDescriptor OpenWhole(const std::string& path, std::uint32_t size) {
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd.ok()) return FileDescriptor(-1);
  const off_t current = ::lseek(fd.get(), 0, SEEK_END);
  if (current < 0 || (current < static_cast<off_t>(size) && !WriteErased(fd.get(), current, size)))
    return FileDescriptor(-1);
  return fd;
}

}  // namespace

Flash::Flash(std::string path, std::uint32_t base, std::uint32_t size)
    : path_(std::move(path)), base_(base), size_(size) {}

bool Flash::Contains(std::uint64_t address, std::uint64_t length) const {
  return address >= base_ && address + length <= static_cast<std::uint64_t>(base_) + size_;
}

std::vector<std::uint8_t> Flash::Read(std::uint32_t address, std::uint32_t length) const {
  std::vector<std::uint8_t> bytes(length, 0xFF);
  ReadInto(address, bytes.data(), length);
  return bytes;
}

void Flash::ReadInto(std::uint32_t address, std::uint8_t* bytes, std::uint32_t length) const {
  std::fill(bytes, bytes + length, std::uint8_t{0xFF});
  if (!Contains(address, length) || length == 0) return;
  FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return;
  std::size_t done = 0;
  const off_t offset = static_cast<off_t>(address - base_);
  while (done < length) {
    const ssize_t n = ::pread(fd.get(), bytes + done, length - done, offset + static_cast<off_t>(done));
    if (n <= 0) break;  // past the end of a short file: still erased
    done += static_cast<std::size_t>(n);
  }
}

bool Flash::Store(std::uint32_t address, const std::uint8_t* bytes, std::size_t length) {
  if (!Contains(address, length)) return false;
  const FileDescriptor fd = OpenWhole(path_, size_);
  return fd.ok() && WriteAll(fd.get(), bytes, length, static_cast<off_t>(address - base_));
}

bool Flash::Erase(std::uint32_t address, std::uint32_t length) {
  if (!Contains(address, length)) return false;
  const FileDescriptor fd = OpenWhole(path_, size_);
  const auto from = static_cast<off_t>(address - base_);
  return fd.ok() && WriteErased(fd.get(), from, from + static_cast<off_t>(length));
}

}  // namespace tavrel::sim
