/*
 * Joins argv[1] onward with single blanks, stopping at argc or at a null entry; with no arguments
 * the text is empty.
 */
#include "ui/CommandLine.h"

namespace tavrel {

std::string CommandLineText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace tavrel
