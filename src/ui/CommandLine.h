// The command line as the program has always seen it: the text after the
// program name, taken before Qt looks at (and removes) its own options.
#pragma once

#include <string>

namespace tavrel {

// The arguments after the program name, joined by single blanks.
std::string CommandLineText(int argc, const char* const* argv);

}  // namespace tavrel
