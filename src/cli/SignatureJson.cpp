/*
 * Builds the JSON shape of an ImageSignature: the state's name plus three texts, each written as
 * null when empty.
 */
#include "cli/SignatureJson.h"

namespace tavrel::cli {

nlohmann::json SignatureJson(const ImageSignature& signature) {
  auto textOrNull = [](const std::string& t) {
    return t.empty() ? nlohmann::json(nullptr) : nlohmann::json(t);
  };
  return {{"state", SignatureStateName(signature.state)},
          {"signer", textOrNull(signature.signer)},
          {"catalog", textOrNull(signature.catalog)},
          {"reason", textOrNull(signature.reason)}};
}

}  // namespace tavrel::cli
