// Temporary folder and uniquely named temporary files.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/UniqueFd.h"

namespace tavrel {

// TMPDIR, TMP or TEMP when set, else /tmp when it exists, else the
// firmware folder.
std::string GetTempDirectory();
// The same into a caller's buffer; returns the length of the text (0 when
// it does not fit).
std::size_t GetTempDirectory(char* buffer, std::size_t size);

// A new file created with mkstemp as DIR/PREFIXxxxxxx; the descriptor is
// kept open (no window for another process to take the name). The file is
// deleted when the object is destroyed unless Keep() was called.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // False when no file could be made (errno tells why).
  bool Create(const std::string& directory, const std::string& prefix);

  bool IsOpen() const { return static_cast<bool>(fd_); }
  const std::string& Path() const { return path_; }
  int Descriptor() const { return fd_.get(); }
  // A stdio stream on the descriptor ("wb", "ab", "rb+"...); owned here.
  std::FILE* Stream(const char* mode);
  // Closes the descriptor (and stream); the file stays until destruction.
  bool Close();
  // Deletes the file now.
  void Remove();
  // Leaves the file on disk when the object goes.
  void Keep() { keep_ = true; }

 private:
  UniqueFd fd_;  // the stream closes it once there is one
  std::FILE* stream_ = nullptr;
  std::string path_;
  bool keep_ = false;
};

}  // namespace tavrel
