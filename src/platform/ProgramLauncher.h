// Starting a program hidden, without a shell and without waiting for it.
#pragma once

#include <string>

namespace tavrel {

// Splits the command line at blanks (no shell, no quoting) and starts it.
// Result as the platform's program start reports it: 0 out of memory or
// resources, 2 file not found, 5 not executable (both 31 or less), 33 when
// the program is running.
int StartProgramHidden(const std::string& commandLine);

// Collects finished children so they do not linger as zombies.
void ReapFinishedPrograms();

// Whether a program started here is still running.
bool ProgramsRunning();

// How the program that StartProgramHidden started last stands now.
struct ProgramOutcome {
  enum class Kind { Running, Exited, Signalled, None };
  Kind kind = Kind::None;  // None: nothing was started
  int value = 0;           // exit status or signal number
};
ProgramOutcome LastProgramOutcome();

}  // namespace tavrel
