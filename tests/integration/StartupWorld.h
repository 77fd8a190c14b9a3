// A fresh world for one start-up of the application: a private directory
// with the start directory (the current directory while the world lives),
// the marker folder, the firmware folder and the settings file.
#pragma once

#include <map>
#include <string>

#include "ScopedEnv.h"
#include "TempDir.h"

namespace tavrel::test {

class StartupWorld {
 public:
  StartupWorld();
  ~StartupWorld();
  StartupWorld(const StartupWorld&) = delete;
  StartupWorld& operator=(const StartupWorld&) = delete;

  // Sets one key of the settings file (written at once).
  void Set(const std::string& key, const std::string& value);

  std::string Base() const { return dir_.Path(); }
  std::string StartDir() const { return dir_ / "start"; }
  std::string FirmwareDir() const { return dir_ / "firmware"; }
  std::string MarkerDir() const { return dir_ / "run"; }
  // Writes a file below the start directory; returns its path.
  std::string WriteInStart(const std::string& relative, const std::string& text) const;
  // An executable script in the base directory; returns its path.
  std::string WriteScript(const std::string& name, const std::string& body) const;

 private:
  void WriteSettings() const;

  TempDir dir_;
  ScopedEnv markers_;
  ScopedEnv config_;
  ScopedEnv visaLibrary_;
  std::string previousDir_;
  std::map<std::string, std::string> settings_;
};

// Lines of a text file (empty when it does not exist).
int CountLines(const std::string& path);

}  // namespace tavrel::test
