#include "model/Flash.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace tavrel::sim {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

Flash::Flash(std::string path, std::uint32_t base, std::uint32_t size)
    : path_(std::move(path)), base_(base), size_(size) {}

bool Flash::Contains(std::uint64_t address, std::uint64_t length) const {
  return address >= base_ && address + length <= static_cast<std::uint64_t>(base_) + size_;
}

std::vector<std::uint8_t> Flash::Read(std::uint32_t address, std::uint32_t length) const {
  std::vector<std::uint8_t> bytes(length, 0xFF);
  if (!Contains(address, length) || length == 0) return bytes;
  FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return bytes;
  std::size_t done = 0;
  const off_t offset = static_cast<off_t>(address - base_);
  while (done < length) {
    const ssize_t n = ::pread(fd.get(), bytes.data() + done, length - done, offset + static_cast<off_t>(done));
    if (n <= 0) break;  // past the end of a short file: still erased
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

bool Flash::Store(std::uint32_t address, const std::uint8_t* bytes, std::size_t length) {
  if (!Contains(address, length)) return false;
  FileDescriptor fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd.ok()) return false;
  // A new or short file is first filled up to the flash size with 0xFF, so
  // the file always shows the whole flash.
  const off_t current = ::lseek(fd.get(), 0, SEEK_END);
  if (current < 0) return false;
  if (current < static_cast<off_t>(size_)) {
    std::vector<std::uint8_t> erased(size_ - static_cast<std::size_t>(current), 0xFF);
    if (::pwrite(fd.get(), erased.data(), erased.size(), current) != static_cast<ssize_t>(erased.size()))
      return false;
  }
  std::size_t done = 0;
  const off_t offset = static_cast<off_t>(address - base_);
  while (done < length) {
    const ssize_t n = ::pwrite(fd.get(), bytes + done, length - done, offset + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Flash::Erase(std::uint32_t address, std::uint32_t length) {
  std::vector<std::uint8_t> erased(length, 0xFF);
  return Store(address, erased.data(), erased.size());
}

}  // namespace tavrel::sim
