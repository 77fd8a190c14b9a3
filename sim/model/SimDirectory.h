// The directory that holds a simulated mainframe: mainframe.yaml, one flash
// file per module, the lock files and the VISA configuration file.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/Flash.h"
#include "model/Mainframe.h"

namespace tavrel::sim {

class SimDirectory {
 public:
  explicit SimDirectory(std::string path);

  // TAVREL_SIM_DIR, or nullopt when it is not set.
  static std::optional<SimDirectory> FromEnvironment();

  const std::string& Path() const { return path_; }
  std::string MainframePath() const;
  std::string FlashPath(const ModuleDesc& module) const;
  std::string LockPath(const std::string& resourceName) const;
  std::string VisaConfigPath(const Mainframe& mainframe) const;

  // The module's flash at its image base (an empty flash when it has none).
  Flash FlashOf(const ModuleDesc& module) const;

  // Reads mainframe.yaml; throws DescriptionError.
  Mainframe Load() const;
  // Writes mainframe.yaml whole, replacing the old file in one step.
  void Save(const Mainframe& mainframe) const;
  // Reads, changes and writes mainframe.yaml while holding the directory's
  // lock, so that two processes do not lose each other's changes.
  void Update(const std::function<void(Mainframe&)>& change) const;

 private:
  std::string path_;
};

}  // namespace tavrel::sim
