#include "platform/AccessCode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tavrel {

namespace {

constexpr int kIterations = 60000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr const char* kScheme = "pbkdf2-sha256";

std::string ToHex(const unsigned char* data, std::size_t n) {
  static const char* const digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

bool FromHex(const std::string& text, std::vector<unsigned char>& out) {
  if (text.size() % 2 != 0) return false;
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

}  // namespace

std::string HashAccessCode(const std::string& code) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), kSaltBytes) != 1) return {};
  std::vector<unsigned char> hash;
  if (!Derive(code, salt, kIterations, hash, kHashBytes)) return {};
  return Format(kIterations, salt, hash);
}

bool VerifyAccessCode(const std::string& code, const std::string& stored) {
  // scheme$iterations$salt$hash
  std::size_t a = stored.find('$');
  if (a == std::string::npos || stored.compare(0, a, kScheme) != 0) return false;
  std::size_t b = stored.find('$', a + 1);
  if (b == std::string::npos) return false;
  std::size_t c = stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  const std::string iterText = stored.substr(a + 1, b - a - 1);
  if (iterText.empty() || iterText.size() > 7 ||
      iterText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int iterations = std::atoi(iterText.c_str());
  if (iterations < 1) return false;
  std::vector<unsigned char> salt, expected, actual;
  if (!FromHex(stored.substr(b + 1, c - b - 1), salt) || salt.empty()) return false;
  if (!FromHex(stored.substr(c + 1), expected) || expected.empty()) return false;
  if (!Derive(code, salt, iterations, actual, expected.size())) return false;
  return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

const std::string& DefaultAccessCodeHash(int level) {
  // Hashes of the codes each level has always used; the codes themselves
  // are not kept anywhere.
  static const std::string kDefaults[4] = {
      "",
      "pbkdf2-sha256$60000$4395cdb09a5d22fcbe73a7e04ebf94d5$a43e9ea52c5568060e55064b34498d977d032fd343ee31c647137f16f7e1337a",
      "pbkdf2-sha256$60000$a559f4060ca7f39b7b341676cac061ed$67e3e9673cd9a818dd14237be87bf732d4c6a9dbe94f5da65780b6ca6d9152c5",
      "pbkdf2-sha256$60000$2fd7ff536acc1b3e4248b6b4b9052c16$a45972e0199d12c367def026008a535b3df8d7c290b489232195e9ca02d48be1",
  };
  static const std::string kNone;
  if (level < 1 || level > 3) return kNone;
  return kDefaults[level];
}

}  // namespace tavrel
