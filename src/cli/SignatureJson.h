// An image's signature in tavrel-cli's JSON documents: one shape wherever
// it appears (info's files, inventory's waiting images).
#pragma once

#include <nlohmann/json.hpp>

#include "lodfile/FirmwareSignature.h"

namespace tavrel::cli {

// {"state", "signer", "catalog", "reason"}, an empty text as null.
nlohmann::json SignatureJson(const ImageSignature& signature);

}  // namespace tavrel::cli
