/*
 * Next hands out a line found whole in the current block; when no LF is left, NextAcrossBlocks
 * refills the block and gathers a line that crosses a boundary into line_, keeping at most
 * kLineCapacity characters while counting its full length.
 */
#include "lodfile/BodyLineReader.h"

namespace tavrel {

bool BodyLineReader::Refill() {
  pos_ = 0;
  filled_ = std::fread(block_.get(), 1, blockSize_, file_);
  // Only a read that gives nothing while the stream's error flag is set counts as a failure;
  // error_ then stays set, so every later call returns Error.
  if (filled_ == 0 && std::ferror(file_)) error_ = true;
  return filled_ > 0;
}

BodyLineReader::Result BodyLineReader::NextAcrossBlocks(Line& line) {
  line = Line{};
  if (error_) return Result::Error;
  // Whole lines inside the block are handed out in place; a line that
  // crosses a block boundary is gathered in line_.
  bool gathering = false;
  std::size_t gathered = 0;
  for (;;) {
    if (pos_ == filled_ && !Refill()) {
      if (error_) return Result::Error;
      // Nothing was gathered: the stream ended right after an LF, or it was empty.
      if (line.length == 0) return Result::End;
      line.endsInLf = false;
      line.text = std::string_view(line_, gathered);
      return Result::Line;
    }
    const char* start = block_.get() + pos_;
    const std::size_t available = filled_ - pos_;
    const void* lf = std::memchr(start, '\n', available);
    const std::size_t take =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
    if (!gathering && lf != nullptr) {
      pos_ += take + 1;
      line.length = take;
      line.overlong = take > kLineCapacity;
      line.text = std::string_view(start, line.overlong ? kLineCapacity : take);
      return Result::Line;
    }
    gathering = true;
    // Characters past kLineCapacity are counted but not copied: with blockSize 100, a
    // 300-character line keeps 255 characters and gets length 300.
    const std::size_t room = kLineCapacity - gathered;
    const std::size_t copy = take < room ? take : room;
    std::memcpy(line_ + gathered, start, copy);
    gathered += copy;
    line.length += take;
    line.overlong = line.length > kLineCapacity;
    if (lf != nullptr) {
      pos_ += take + 1;
      line.text = std::string_view(line_, gathered);
      return Result::Line;
    }
    pos_ += take;
  }
}

}  // namespace tavrel
