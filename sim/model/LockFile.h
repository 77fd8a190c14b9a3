// An flock on a file: the cross-process form of a VISA lock, and the guard
// around changes of mainframe.yaml. The kernel drops it if the holder dies.
#pragma once

#include <string>

namespace tavrel::sim {

class LockFile {
 public:
  enum class Kind { Exclusive, Shared };

  explicit LockFile(std::string path);
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Takes the lock without waiting; true when held.
  bool TryLock(Kind kind);
  // Takes the lock, waiting as long as it takes; false if the file fails.
  bool Lock(Kind kind);
  void Unlock();
  bool Held() const { return held_; }
  const std::string& Path() const { return path_; }

  // True when some other open of the file holds it exclusively now.
  static bool HeldExclusivelyElsewhere(const std::string& path);

 private:
  bool Open();
  std::string path_;
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace tavrel::sim
