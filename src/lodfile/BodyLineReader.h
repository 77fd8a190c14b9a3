// Splits the body of a .LOD file into lines at LF, reading the stream in
// blocks of 4096 bytes so that a body of any size is checked in constant
// memory. A line longer than a record line may be (255 characters) is
// reported as overlong instead of being kept.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace tavrel {

class BodyLineReader {
 public:
  static constexpr std::size_t kBlockSize = 4096;
  static constexpr std::size_t kLineCapacity = 255;

  enum class Result { Line, End, Error };

  struct Line {
    std::string_view text;  // without the LF; valid until the next call
    std::size_t length = 0; // characters before the LF, also when overlong
    bool overlong = false;  // longer than kLineCapacity: text is cut
    bool endsInLf = true;   // false for the characters after the last LF
  };

  explicit BodyLineReader(std::FILE* file) : file_(file) {}
  BodyLineReader(const BodyLineReader&) = delete;
  BodyLineReader& operator=(const BodyLineReader&) = delete;

  // The next line; End once the stream is used up, Error when a read fails.
  Result Next(Line& line);
  // Bytes read from the stream but not yet handed out as lines.
  std::string_view Unconsumed() const { return {block_ + pos_, filled_ - pos_}; }

 private:
  bool Refill();  // false at end of stream or on error (error_ set)

  std::FILE* file_;
  char block_[kBlockSize];
  std::size_t pos_ = 0;
  std::size_t filled_ = 0;
  char line_[kLineCapacity];
  bool error_ = false;
};

}  // namespace tavrel
