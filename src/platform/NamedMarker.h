// Stand-in for the named file mappings that mark a running program: an
// exclusive flock on a file named after the marker, in $XDG_RUNTIME_DIR (or
// a private folder in /tmp). The kernel drops it if the process dies. A
// marker that cannot be made is simply not held, as a mapping that the
// system refuses would be.
#pragma once

#include <string>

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
  bool Held() const { return fd_ >= 0; }
  // True when the marker could not be taken because another holder has it.
  bool HeldElsewhere() const { return heldElsewhere_; }
  void Release();

  // Whether someone holds the marker now; leaves nothing behind.
  static bool IsHeld(const std::string& name);
  // The folder the marker files live in; empty when the /tmp fallback is
  // not a private folder of this user (then no marker can be taken).
  static std::string Directory();

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};

}  // namespace tavrel
