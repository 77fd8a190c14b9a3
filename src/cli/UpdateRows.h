// The rows of updates and update as tavrel-cli prints them: a table on a
// terminal, objects in the JSON document.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "engine/UpdateCandidates.h"
#include "engine/UpdateChoices.h"

namespace tavrel::cli {

// The command line's folders and downgrade choice, for the core.
UpdateChoices UpdateChoicesOf(const CliOptions& options);

// Why a row is what it is, in words; a module that runs its application
// while a newer image waits gets the command that switches it into its
// debugger.
std::string ReasonText(const UpdateCandidate& candidate);

nlohmann::json CandidateJson(const UpdateCandidate& candidate);

// One line per row under a heading; a no-image row's reason on the line
// after it, indented.
std::string CandidatesText(const std::vector<UpdateCandidate>& rows);

}  // namespace tavrel::cli
