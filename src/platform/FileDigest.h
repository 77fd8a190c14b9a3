// The size and SHA-256 of a file, as the history records the files a
// command used or wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

struct FileDigest {
  std::uint64_t size = 0;
  std::string sha256;  // 64 lowercase hexadecimal digits
};

// Reads the whole file; nothing when it cannot be opened or read.
std::optional<FileDigest> DigestFile(const std::string& path);

}  // namespace tavrel
