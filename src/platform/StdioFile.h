// A stdio stream that closes itself on every way out.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tavrel {

struct StdioCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

using UniqueFile = std::unique_ptr<std::FILE, StdioCloser>;

inline UniqueFile OpenFile(const std::string& path, const char* mode) {
  return UniqueFile(std::fopen(path.c_str(), mode));
}

// Closes now and tells whether everything buffered reached the file.
inline bool CloseFile(UniqueFile& file) {
  std::FILE* raw = file.release();
  return raw == nullptr || std::fclose(raw) == 0;
}

}  // namespace tavrel
