// The application object of the console front end: the core's start-up and
// shutdown with no window. The lists go to the console port, which keeps
// them for the commands and for printing; there is no menu to install.
#pragma once

#include "app/TavrelApp.h"

namespace tavrel::cli {

class CliApp : public CTavrelApp {
 protected:
  bool CreateMainWindow() override;
  void InstallLevelMenu(int /*level*/) override {}
};

}  // namespace tavrel::cli
