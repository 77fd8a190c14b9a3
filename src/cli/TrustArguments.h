// The command line's part in signed firmware and archives kept whole:
// restore's --accept-changed-archive and build-lod's --sign KEY, their
// checks, and what they tell the core for the run.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/CliOptions.h"

namespace tavrel::cli {

void AddAcceptChangedArchive(CLI::App& restore, CliOptions& options);
void AddSignOption(CLI::App& build, CliOptions& options);

// Empty when they may be given as they are; else the usage error.
std::string TrustArgumentError(const CliOptions& options);

// Tells the core the answers given up front: it never asks tavrel-cli's
// user (--yes does not confirm a changed archive) and signs a build only
// with --sign.
void ApplyTrustChoices(const CliOptions& options);

}  // namespace tavrel::cli
