// The command line: the text after the program name selects the access
// level for the whole run.
#pragma once

#include <string>

namespace tavrel {

// The arguments after the program name, joined with single blanks, as the
// platform hands a program its command line.
std::string CommandLineText(int argc, const char* const* argv);

// "-K" 3 (engineering), "-Q" 2 (manufacturing), "-R" 1 (service); the
// whole text is compared, with letter case; anything else 0 (standard).
int AccessLevelFromCommandLine(const std::string& commandLine);

}  // namespace tavrel
