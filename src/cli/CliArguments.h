// tavrel-cli's command line: CLI11 definitions and the checks that need
// nothing but the command line itself (no instrument, no settings).
#pragma once

#include <optional>
#include <string>

#include "cli/CliOptions.h"

namespace tavrel::cli {

// Parses argv into options. Returns an exit status when the program is
// to end at once: 0 after --help, kExitUsage after an error (the message
// is already on stderr, and in usageError without the program's name);
// nothing when the command is to run.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& options,
                                    std::string& usageError);

}  // namespace tavrel::cli
