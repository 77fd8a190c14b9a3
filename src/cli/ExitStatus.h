// What tavrel-cli tells its caller through the exit status.
#pragma once

namespace tavrel::cli {

enum ExitStatus : int {
  kExitComplete = 0,      // the command completed
  kExitNotComplete = 1,   // it ran but did not complete
  kExitUsage = 2,         // the command line was wrong; nothing was done
  kExitStartupEnded = 3,  // start-up ended the program before the command
};

}  // namespace tavrel::cli
