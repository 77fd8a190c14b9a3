// The --json document: one object on stdout with the command, its result
// and every message shown.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "cli/ShownMessage.h"

namespace tavrel::cli {

nlohmann::json MessagesJson(const std::vector<ShownMessage>& shown);

}  // namespace tavrel::cli
