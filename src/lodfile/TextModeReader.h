// Reads a file the way the HEX files were always read, as text: each CR LF
// pair becomes a single LF and a Ctrl-Z character ends the input.
#pragma once

#include <cstddef>
#include <cstdio>

namespace tavrel {

class TextModeReader {
 public:
  explicit TextModeReader(std::FILE* file) : file_(file) {}
  TextModeReader(const TextModeReader&) = delete;
  TextModeReader& operator=(const TextModeReader&) = delete;

  // Up to size translated bytes; fewer only at the end of the text, 0 once
  // it is over. Failed() tells whether a read went wrong.
  std::size_t Read(char* out, std::size_t size);
  bool Failed() const { return failed_; }

 private:
  static constexpr char kCtrlZ = 0x1A;
  int Peek();  // the next raw byte, -1 at the end of the file or on error
  void Advance() { ++pos_; }

  std::FILE* file_;
  char raw_[4096];
  std::size_t pos_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace tavrel
