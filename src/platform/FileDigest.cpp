/*
 * Computes a file's size and SHA-256 in one streaming pass through OpenSSL's EVP interface, 64 KiB
 * per read, and spells the digest in lowercase hex. Any failure to open, read or hash gives
 * nothing rather than a partial result.
 */
#include "platform/FileDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/UniqueFd.h"

namespace tavrel {

namespace {

// Lets unique_ptr free the EVP context on every return path.
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::optional<FileDigest> DigestFile(const std::string& path) {
  // O_NONBLOCK: a FIFO put where a file was must not hold the command up.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) return std::nullopt;
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
    return std::nullopt;

  FileDigest digest;
  unsigned char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    // A read broken by a signal is tried again rather than failing the digest.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(n)) != 1)
      return std::nullopt;
    digest.size += static_cast<std::uint64_t>(n);
  }
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), hash, &length) != 1) return std::nullopt;
  static const char* const digits = "0123456789abcdef";
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: the byte 0xa5 gives "a5".
    digest.sha256 += digits[hash[i] >> 4];
    digest.sha256 += digits[hash[i] & 15];
  }
  return digest;
}

}  // namespace tavrel
