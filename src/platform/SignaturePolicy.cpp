/*
 * Converts the signature policy to and from the word the settings file uses; parsing compares
 * exactly against each name, so other case or added spaces give no policy.
 */
#include "platform/SignaturePolicy.h"

namespace tavrel {

const char* SignaturePolicyName(SignaturePolicy policy) {
  switch (policy) {
    case SignaturePolicy::Off: return "off";
    case SignaturePolicy::Warn: return "warn";
    case SignaturePolicy::Require: return "require";
  }
  // A value outside the three enumerators reads as require.
  return "require";
}

std::optional<SignaturePolicy> ParseSignaturePolicy(const std::string& text) {
  for (SignaturePolicy p : {SignaturePolicy::Off, SignaturePolicy::Warn, SignaturePolicy::Require})
    if (text == SignaturePolicyName(p)) return p;
  return std::nullopt;
}

}  // namespace tavrel
