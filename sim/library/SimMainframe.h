// The mainframe as one resource-manager session sees it: the description
// read when the session opened (its faults followed as they change), and a
// live module for each resource.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/SimModule.h"
#include "model/Mainframe.h"
#include "model/SimDirectory.h"

namespace tavrel::sim {

class SimMainframe {
 public:
  // From TAVREL_SIM_DIR; nullptr with the reason in `error`.
  static std::unique_ptr<SimMainframe> FromEnvironment(std::string& error);
  SimMainframe(SimDirectory directory, Mainframe description);

  const Mainframe& Description() const { return description_; }
  const SimDirectory& Directory() const { return directory_; }

  // What viFindRsrc may list: every resource, or on a Vilk controller only
  // those named in the VISA configuration file (none when it is missing).
  std::vector<std::string> VisibleResources() const;
  // The module of a canonical resource name that is visible; else nullptr.
  SimModule* Find(const std::string& canonicalName);
  // Takes the modules' faults from the description file when it changed
  // since it was last read (a fault given while a client runs); a file that
  // cannot be read is tried again at the next call.
  void FollowFaults();

 private:
  struct FileStamp {
    long long seconds = 0, nanoseconds = 0, size = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
  };
  FileStamp Stamp() const;
  FileStamp stamp_;

  SimDirectory directory_;
  Mainframe description_;
  std::vector<std::unique_ptr<SimModule>> modules_;
};

}  // namespace tavrel::sim
