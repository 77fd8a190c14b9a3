// Splits the body of a .LOD file into lines at LF, reading the stream in
// blocks of 64 KiB so that a body of any size is checked in constant memory
// and at the speed of memory; the block size changes no result. A line
// longer than a record line may be (255 characters) is reported as overlong
// instead of being kept.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace tavrel {

class BodyLineReader {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  static constexpr std::size_t kLineCapacity = 255;

  enum class Result { Line, End, Error };

  struct Line {
    std::string_view text;  // without the LF; valid until the next call
    std::size_t length = 0; // characters before the LF, also when overlong
    bool overlong = false;  // longer than kLineCapacity: text is cut
    bool endsInLf = true;   // false for the characters after the last LF
  };

  // blockSize (at least 1) is for tests that move the block boundaries.
  explicit BodyLineReader(std::FILE* file, std::size_t blockSize = kBlockSize)
      : file_(file), blockSize_(blockSize > 0 ? blockSize : 1),
        block_(std::make_unique_for_overwrite<char[]>(blockSize_)) {}
  BodyLineReader(const BodyLineReader&) = delete;
  BodyLineReader& operator=(const BodyLineReader&) = delete;

  // The next line; End once the stream is used up, Error when a read fails.
  // Inline for the usual case, a whole line inside the block.
  Result Next(Line& line) {
    const char* start = block_.get() + pos_;
    const void* lf = std::memchr(start, '\n', filled_ - pos_);
    if (lf == nullptr || error_) return NextAcrossBlocks(line);
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    pos_ += length + 1;
    line.length = length;
    line.overlong = length > kLineCapacity;
    line.endsInLf = true;
    line.text = std::string_view(start, line.overlong ? kLineCapacity : length);
    return Result::Line;
  }
  // Bytes read from the stream but not yet handed out as lines.
  std::string_view Unconsumed() const { return {block_.get() + pos_, filled_ - pos_}; }

 private:
  bool Refill();  // false at end of stream or on error (error_ set)
  Result NextAcrossBlocks(Line& line);

  std::FILE* file_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> block_;  // on the heap: too big for a thread's stack
  std::size_t pos_ = 0;
  std::size_t filled_ = 0;
  char line_[kLineCapacity];
  bool error_ = false;
};

}  // namespace tavrel
