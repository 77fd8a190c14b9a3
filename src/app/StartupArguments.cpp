/*
 * Joins the arguments after the program name into one line and maps exactly that line to an access
 * level from 0 to 3.
 */
#include "app/StartupArguments.h"

namespace tavrel {

std::string CommandLineText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

int AccessLevelFromCommandLine(const std::string& commandLine) {
  if (commandLine == "-K") return 3;
  if (commandLine == "-Q") return 2;
  if (commandLine == "-R") return 1;
  return 0;
}

}  // namespace tavrel
