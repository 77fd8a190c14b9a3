// A file written beside its target and renamed over it only when the
// writer says it is complete: until then the target keeps what it held,
// and a file given up (or a process killed) leaves nothing under the
// target's name.
#pragma once

#include <cstdio>
#include <string>

#include "platform/TempFiles.h"

namespace tavrel {

// What a target path is now. A symbolic link is replaced, never followed.
enum class TargetKind { Missing, Regular, Link, Other };
TargetKind KindOfTarget(const std::string& path);

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() = default;  // the temporary file goes unless committed

  // Creates the temporary file in the target's folder. False: errno says
  // why; nothing was made.
  bool Begin(const std::string& target);
  // The stream to write through ("w+b": it can be read back).
  std::FILE* Stream() { return temp_.Stream("w+b"); }
  const std::string& TemporaryPath() const { return temp_.Path(); }
  // Flushes everything to the disk and closes; false when any of it failed.
  bool Finish();
  // Gives the finished file the target's name (and the permissions a new
  // file gets). False: the target is as it was, the temporary file goes and
  // errno says why.
  bool Commit();
  // The same, but never over a file: when one has taken the target's name
  // since Begin, it stays and errno is EEXIST.
  bool CommitNew();

 private:
  // After the finished file took the target's name.
  void Committed();

  std::string target_;
  TempFile temp_;
};

}  // namespace tavrel
