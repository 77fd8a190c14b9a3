// The application object of the console front end: the core's start-up and
// shutdown with no window. The lists go to the console port, which keeps
// them for the commands and for printing; there is no menu to install.
#pragma once

#include <functional>

#include "app/TavrelApp.h"

namespace tavrel::cli {

class CliApp : public CTavrelApp {
 public:
  // Run once start-up's own checks passed (the access code is asked here);
  // false ends start-up.
  std::function<bool()> onChecksPassed;
  // Run when TAVREL.DAT could not be read whole; false ends start-up.
  // Unset: start-up goes on.
  std::function<bool(const std::string& startDir)> onDataBaseMissing;

 protected:
  bool CreateMainWindow() override;
  void InstallLevelMenu(int /*level*/) override {}
  bool GoOnWithoutInstanceMarker(const std::string& problem) override;
  bool StartupChecksPassed() override { return !onChecksPassed || onChecksPassed(); }
  bool GoOnWithoutDataBase(const std::string& startDir) override {
    return !onDataBaseMissing || onDataBaseMissing(startDir);
  }
};

}  // namespace tavrel::cli
