// A module's reply as the controller reads it. Its length is known at
// once, so END can ride on its last byte; its bytes may be made only as
// the reads reach them, so that the archive of a large flash never lies
// in memory whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tavrel::sim {

class ReplyStream {
 public:
  // Appends the next piece of a reply.
  using Source = std::function<void(std::string& out)>;

  // A reply made already. With stallAfter >= 0 (and not past the end) the
  // reply stops after that many bytes and never brings END.
  void Set(std::string text, std::int64_t stallAfter = -1);
  // A reply of `size` bytes that `source` makes piece by piece.
  void Set(std::uint64_t size, Source source, std::int64_t stallAfter = -1);
  void Clear() { Set(std::string()); }

  std::uint64_t Size() const { return size_; }
  // The next byte; false when there is none to read (all read, or stalled).
  bool Next(std::uint8_t& byte) {
    if (pos_ >= limit_) return false;
    if (pos_ - pieceStart_ >= piece_.size() && !MakeMore()) return false;
    byte = static_cast<std::uint8_t>(piece_[pos_++ - pieceStart_]);
    return true;
  }
  // Whether the byte just read was the last and carries END.
  bool AtEnd() const { return pos_ == size_ && !stalls_; }

 private:
  void Limit(std::int64_t stallAfter);
  bool MakeMore();

  std::string piece_;  // the bytes made and not all read
  std::uint64_t pieceStart_ = 0;  // reply offset of piece_[0]
  std::uint64_t size_ = 0, pos_ = 0, limit_ = 0;
  bool stalls_ = false;
  Source source_;
};

}  // namespace tavrel::sim
