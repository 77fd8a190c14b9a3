// Stand-in for the named file mappings that mark a running program: an
// exclusive flock on a file named after the marker, in $XDG_RUNTIME_DIR (or
// a private folder in /tmp). The kernel drops it if the process dies. A
// marker that cannot be made is not held, and Problem() says why: start-up
// must not take that for "the only instance".
#pragma once

#include <string>

#include "platform/UniqueFd.h"

namespace tavrel {

class NamedMarker {
 public:
  NamedMarker() = default;
  explicit NamedMarker(const std::string& name);  // tries to take it
  ~NamedMarker();
  NamedMarker(NamedMarker&& other) noexcept;
  NamedMarker& operator=(NamedMarker&& other) noexcept;
  NamedMarker(const NamedMarker&) = delete;
  NamedMarker& operator=(const NamedMarker&) = delete;

  // True when this object holds the marker.
  bool Held() const { return static_cast<bool>(fd_); }
  // True when the marker could not be taken because another holder has it.
  bool HeldElsewhere() const { return heldElsewhere_; }
  // Why the marker could not be made at all (its folder missing, not
  // private, another user's; the file refused); empty when it was taken or
  // is held elsewhere.
  const std::string& Problem() const { return problem_; }
  void Release();

  // Whether someone holds the marker now; leaves nothing behind.
  static bool IsHeld(const std::string& name);
  // The folder the marker files live in: $XDG_RUNTIME_DIR, else
  // /tmp/tavrel-UID (made when missing).
  static std::string Directory();
  // Why that folder cannot hold markers ("/run/user/0 is missing", ...);
  // empty when it can: a folder of this user that nobody else may write to.
  static std::string DirectoryProblem();

 private:
  UniqueFd fd_;
  bool heldElsewhere_ = false;
  std::string problem_;
};

}  // namespace tavrel
