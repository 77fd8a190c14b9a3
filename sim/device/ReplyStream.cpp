/*
 * Fills a reply with finished text or with a size and a source that makes pieces on demand. Both
 * Set forms reset offsets and end in Limit, and Next calls MakeMore once the current piece is used
 * up.
 */
#include "device/ReplyStream.h"

#include <utility>

namespace tavrel::sim {

void ReplyStream::Set(std::string text, std::int64_t stallAfter) {
  source_ = nullptr;
  piece_ = std::move(text);
  pieceStart_ = 0;
  size_ = piece_.size();
  Limit(stallAfter);
}

void ReplyStream::Set(std::uint64_t size, Source source, std::int64_t stallAfter) {
  source_ = std::move(source);
  piece_.clear();
  pieceStart_ = 0;
  size_ = size;
  Limit(stallAfter);
}

void ReplyStream::Limit(std::int64_t stallAfter) {
  pos_ = 0;
  limit_ = size_;
  // With size 300 and stallAfter 40, reads stop at byte 40 and AtEnd stays false; -1 or 301 reads
  // all 300.
  stalls_ = stallAfter >= 0 && static_cast<std::uint64_t>(stallAfter) <= size_;
  if (stalls_) limit_ = static_cast<std::uint64_t>(stallAfter);
}

bool ReplyStream::MakeMore() {
  pieceStart_ += piece_.size();
  piece_.clear();
  if (source_) source_(piece_);
  // A source that ends before its size ends the reply there.
  if (piece_.empty()) limit_ = pos_;
  return !piece_.empty();
}

}  // namespace tavrel::sim
