/*
 * Read pulls bytes through a buffer that Peek refills only once it is used up, joining CR LF into
 * LF and stopping for good at Ctrl-Z or at the end of the file.
 */
#include "lodfile/TextModeReader.h"

namespace tavrel {

int TextModeReader::Peek() {
  if (pos_ == filled_) {
    if (ended_) return -1;
    pos_ = 0;
    filled_ = std::fread(raw_, 1, sizeof raw_, file_);
    if (filled_ == 0) {
      if (std::ferror(file_)) failed_ = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(raw_[pos_]);
}

std::size_t TextModeReader::Read(char* out, std::size_t size) {
  std::size_t count = 0;
  while (count < size && !ended_) {
    const int c = Peek();
    if (c < 0 || c == kCtrlZ) {
      ended_ = true;
      break;
    }
    Advance();
    // Peek may refill the buffer here, so a CR LF pair split across two reads still joins.
    if (c == '\r' && Peek() == '\n') {
      Advance();
      out[count++] = '\n';
      continue;
    }
    out[count++] = static_cast<char>(c);  // a lone CR stays
  }
  return count;
}

}  // namespace tavrel
