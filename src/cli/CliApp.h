// The application object of the console front end: the core's start-up and
// shutdown with no window. The lists are read from the device array when a
// command needs them, so there is nothing to create and no menu to install.
#pragma once

#include "app/TavrelApp.h"

namespace tavrel::cli {

class CliApp : public CTavrelApp {
 protected:
  bool CreateMainWindow() override { return true; }
  void InstallLevelMenu(int /*level*/) override {}
};

}  // namespace tavrel::cli
