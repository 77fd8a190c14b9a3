// The --json document: one object on stdout with the command, its result
// and every message shown.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/ShownMessage.h"

namespace tavrel::cli {

nlohmann::json MessagesJson(const std::vector<ShownMessage>& shown);

// The document as printed: valid JSON whatever bytes its texts hold. A
// byte that is no UTF-8 (a file name, a header field, a TAVREL.DAT name)
// becomes U+FFFD, as in the history file, instead of ending the run
// after its work was done.
std::string JsonDocumentText(const nlohmann::json& document);

}  // namespace tavrel::cli
