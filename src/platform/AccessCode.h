// Access codes are kept only as salted PBKDF2-HMAC-SHA256 hashes; an entered
// code is checked through its hash and never stored, shown or logged.
#pragma once

#include <string>

namespace tavrel {

// "pbkdf2-sha256$ITERATIONS$SALT_HEX$HASH_HEX" with a fresh random salt.
std::string HashAccessCode(const std::string& code);

// True when stored has the form above (it says nothing about any code).
bool IsAccessCodeHash(const std::string& stored);

// True when code hashes to stored; compared in constant time. A malformed
// stored value never matches.
bool VerifyAccessCode(const std::string& code, const std::string& stored);

// The default hash of each level's code (index 1..3), as shipped.
const std::string& DefaultAccessCodeHash(int level);

}  // namespace tavrel
