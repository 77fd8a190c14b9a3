// A module's firmware flash, kept in a file so that what a module holds
// survives the process. The file covers [base, base + size); a missing file
// or a short one reads as erased (0xFF).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrel::sim {

class Flash {
 public:
  Flash(std::string path, std::uint32_t base, std::uint32_t size);

  std::uint32_t Base() const { return base_; }
  std::uint32_t Size() const { return size_; }
  const std::string& Path() const { return path_; }
  bool Contains(std::uint64_t address, std::uint64_t length) const;

  // Bytes at [address, address + length); the range must be inside.
  std::vector<std::uint8_t> Read(std::uint32_t address, std::uint32_t length) const;
  // The same into `bytes`, which has room for `length`.
  void ReadInto(std::uint32_t address, std::uint8_t* bytes, std::uint32_t length) const;
  // Stores bytes as they are (programming rules are the module's business).
  // False when the range is outside or the file cannot be written.
  bool Store(std::uint32_t address, const std::uint8_t* bytes, std::size_t length);
  bool Erase(std::uint32_t address, std::uint32_t length);

 private:
  std::string path_;
  std::uint32_t base_;
  std::uint32_t size_;
};

}  // namespace tavrel::sim
