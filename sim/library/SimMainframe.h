// The mainframe as one resource-manager session sees it: the description
// read when the session opened, and a live module for each resource.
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

 private:
  SimDirectory directory_;
  Mainframe description_;
  std::vector<std::unique_ptr<SimModule>> modules_;
};

}  // namespace tavrel::sim
