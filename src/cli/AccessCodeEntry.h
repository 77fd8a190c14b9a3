// Access codes as the CLI takes them: typed on the terminal without echo,
// or the next line of stdin with --password-stdin. Never from the command
// line, never shown.
#pragma once

#include <string>

namespace tavrel::cli {

class SecretText;

// The next code from stdin (fromStdin) or from the terminal after prompt.
// False when there was none (end of input).
bool ReadAccessCode(bool fromStdin, const std::string& prompt, SecretText& code);

// Whether the code opens the level (1..3), checked exactly as the password
// dialog checks it, against the stored hash of the settings in force.
bool AccessCodeOpensLevel(const SecretText& code, int level);

}  // namespace tavrel::cli
