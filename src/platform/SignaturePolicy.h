// What the administrator asks of firmware from outside a module before it
// is written: nothing, a warning when it carries no trusted signature, or a
// refusal. Set in the system settings file only.
#pragma once

#include <optional>
#include <string>

namespace tavrel {

enum class SignaturePolicy { Off, Warn, Require };

// "off", "warn", "require": as the settings file writes it.
const char* SignaturePolicyName(SignaturePolicy policy);
std::optional<SignaturePolicy> ParseSignaturePolicy(const std::string& text);

}  // namespace tavrel
