/*
 * Hashes and checks access codes as PBKDF2-HMAC-SHA256 strings of the form
 * scheme$iterations$salt-hex$hash-hex. HashAccessCode makes a new string with a random 16-byte
 * salt. VerifyAccessCode parses a stored string and recomputes the hash with that string's own
 * salt and count. IsAccessCodeHash only checks that a string parses, and DefaultAccessCodeHash
 * supplies built-in strings for levels 1 to 3.
 */
#include "platform/AccessCode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

namespace tavrel {

namespace {

// OWASP's recommendation for PBKDF2-HMAC-SHA256 (2023).
constexpr int kIterations = 600000;
// The upper bound on a stored count matches the seven-digit limit Parse puts on its text, so a
// stored string cannot demand an unbounded derivation.
constexpr int kMaxIterations = 9999999;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr const char* kScheme = "pbkdf2-sha256";

std::string ToHex(const unsigned char* data, std::size_t n) {
  static const char* const digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // High nibble first, in lower-case digits: the byte 0x3c becomes "3c".
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

bool FromHex(const std::string& text, std::vector<unsigned char>& out) {
  // Empty or odd-length text fails; upper- and lower-case hex digits are both accepted.
  if (text.empty() || text.size() % 2 != 0) return false;
  out.clear();
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = value(text[i]), lo = value(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

bool Derive(const std::string& code, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out, std::size_t length) {
  // out is sized to length before derivation; PKCS5_PBKDF2_HMAC returns 1 on success.
  out.assign(length, 0);
  return PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(),
                           static_cast<int>(length), out.data()) == 1;
}

std::string Format(int iterations, const std::vector<unsigned char>& salt,
                   const std::vector<unsigned char>& hash) {
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
         ToHex(salt.data(), salt.size()) + "$" + ToHex(hash.data(), hash.size());
}

struct StoredHash {
  int iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> hash;
};

// scheme$iterations$salt$hash
bool Parse(const std::string& stored, StoredHash& out) {
  std::size_t a = stored.find('$');
  // The text before the first '$' must equal kScheme exactly; compare returns 0 only for a full
  // match.
  if (a == std::string::npos || stored.compare(0, a, kScheme) != 0) return false;
  std::size_t b = stored.find('$', a + 1);
  if (b == std::string::npos) return false;
  std::size_t c = stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  const std::string iterText = stored.substr(a + 1, b - a - 1);
  // Up to seven decimal digits, so atoi cannot overflow; leading zeros still pass, so "0600000"
  // reads as 600000.
  if (iterText.empty() || iterText.size() > 7 ||
      iterText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out.iterations = std::atoi(iterText.c_str());
  if (out.iterations < 1 || out.iterations > kMaxIterations) return false;
  // The salt may be any nonempty even-length hex, while the hash must be exactly 32 bytes; a
  // fourth '$' leaves a non-hex character in the hash part and fails.
  return FromHex(stored.substr(b + 1, c - b - 1), out.salt) &&
         FromHex(stored.substr(c + 1), out.hash) && out.hash.size() == kHashBytes;
}

}  // namespace

std::string HashAccessCode(const std::string& code) {
  std::vector<unsigned char> salt(kSaltBytes);
  // An empty string signals a failure of the random source or of the derivation.
  if (RAND_bytes(salt.data(), kSaltBytes) != 1) return {};
  std::vector<unsigned char> hash;
  if (!Derive(code, salt, kIterations, hash, kHashBytes)) return {};
  return Format(kIterations, salt, hash);
}

bool IsAccessCodeHash(const std::string& stored) {
  StoredHash parsed;
  return Parse(stored, parsed);
}

bool VerifyAccessCode(const std::string& code, const std::string& stored) {
  StoredHash parsed;
  if (!Parse(stored, parsed)) return false;
  std::vector<unsigned char> actual;
  // Derives with the stored salt, count and hash length, so stored strings made with other
  // iteration counts still verify.
  if (!Derive(code, parsed.salt, parsed.iterations, actual, parsed.hash.size())) return false;
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  return CRYPTO_memcmp(actual.data(), parsed.hash.data(), parsed.hash.size()) == 0;
}

const std::string& DefaultAccessCodeHash(int level) {
  // Hashes of the codes each level has always used; the codes themselves
  // are not kept anywhere.
  static const std::string kDefaults[4] = {
      "",
      "pbkdf2-sha256$600000$a3e06657dca64b1d281469542188caf5$"
      "2a9fee1d95ac0d76251f21c174d3600bbd765180bcd7168f29a71583cb47759d",
      "pbkdf2-sha256$600000$d40d27d7dafa23755893185519564437$"
      "25a531ee200eba0b19c746d4e109e4f9fe228cca73ffb8a1a516782199abf621",
      "pbkdf2-sha256$600000$b630d818fe907f5c3013cef262e47eb9$"
      "ef0a29a7ee7920f988b5a0a9b75e80ca7377e7ac105d5954014892f68831eb53",
  };
  static const std::string kNone;
  // Levels outside 1..3 return the static kNone, so the returned reference stays valid.
  if (level < 1 || level > 3) return kNone;
  return kDefaults[level];
}

}  // namespace tavrel
