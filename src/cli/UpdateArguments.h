// The command line of updates and update, kept apart from the other
// commands': their options, and the checks that need only the command line.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliOptions.h"

namespace tavrel::cli {

// Adds both subcommands to app and to commands.
void AddUpdateCommands(CLI::App& app, CliOptions& options,
                       std::vector<std::pair<CLI::App*, Command>>& commands);

// What is wrong with an updates or update command line; empty when nothing.
std::string UpdateCommandError(const CliOptions& options);

}  // namespace tavrel::cli
