// tavrel-cli's command line: CLI11 definitions and the checks that need
// nothing but the command line itself (no instrument, no settings).
#pragma once

#include <optional>

#include "cli/CliOptions.h"

namespace tavrel::cli {

// Parses argv into options. Returns an exit status when the program is
// to end at once: 0 after --help, kExitUsage after an error (the message
// is already on stderr); nothing when the command is to run.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& options);

}  // namespace tavrel::cli
