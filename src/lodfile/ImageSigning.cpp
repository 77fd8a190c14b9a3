/*
 * Signs a firmware image with libjcat and stores the signature entry, named as the image's file,
 * in the firmware.jcat catalog of the image's resolved folder. The key file decides the kind of
 * signature. A PEM text gives a PKCS#7 signature with the certificate added, while a 32-byte raw
 * secret gives an ed25519 one whose public half is derived through OpenSSL. A failure returns
 * early with ok false and an error text; catalog is set as soon as the folder resolves.
 */
#include "lodfile/ImageSigning.h"

#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "lodfile/CatalogFile.h"

namespace tavrel {

namespace {

std::string Message(const GError* error) {
  // A GError may be null or carry no message; this keeps every error text non-empty.
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() catches a read error partway through, whereas reaching end of file is expected after
  // reading everything.
  if (in.bad()) return std::nullopt;
  return bytes;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// The public half of an ed25519 secret key, as libjcat takes it.
std::optional<std::string> Ed25519PublicOf(const std::string& secret) {
  // OpenSSL gives null for a secret it cannot take as an ed25519 key, and this becomes nullopt.
  const std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_private_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(secret.data()), secret.size()));
  if (!key) return std::nullopt;
  // An ed25519 public key is 32 bytes. length comes back as the count actually written, and pub is
  // trimmed to it.
  std::string pub(32, '\0');
  std::size_t length = pub.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(pub.data()), &length) != 1)
    return std::nullopt;
  pub.resize(length);
  return pub;
}

GBytes* BytesOf(const std::string& text) { return g_bytes_new(text.data(), text.size()); }

}  // namespace

ImageSigning SignImageIntoCatalog(const std::string& imagePath, const std::string& keyPath) {
  ImageSigning result;
  std::string folder, name;
  if (!RealFolderAndName(imagePath, folder, name, result.error)) return result;
  result.catalog = folder + "/" + kFirmwareCatalogName;

  const std::optional<std::string> key = ReadWhole(keyPath);
  if (!key) {
    result.error = "the signing key " + keyPath + " cannot be read";
    return result;
  }
  // A PEM file carries the private key and its certificate; the other form
  // is the raw ed25519 secret that jcat-tool writes.
  const bool pkcs7 = key->find("-----BEGIN") != std::string::npos;
  // For PEM, the same text is passed both as the certificate bytes and as the key bytes.
  std::string cert = *key;
  if (!pkcs7) {
    const std::optional<std::string> pub = key->size() == 32 ? Ed25519PublicOf(*key) : std::nullopt;
    if (!pub) {
      result.error = "the signing key " + keyPath +
                     " is neither an ed25519 secret key (32 bytes) nor a PEM private key with "
                     "its certificate";
      return result;
    }
    cert = *pub;
  }

  g_autoptr(GError) error = nullptr;
  // The image is mapped through its resolved folder and name rather than imagePath as given, so
  // the bytes signed belong to the file the catalog sits beside.
  g_autoptr(GMappedFile) mapped = g_mapped_file_new((folder + "/" + name).c_str(), FALSE, &error);
  if (mapped == nullptr) {
    result.error = "the image cannot be read: " + Message(error);
    return result;
  }
  g_autoptr(GBytes) data = g_mapped_file_get_bytes(mapped);
  g_autoptr(JcatContext) context = jcat_context_new();
  const JcatBlobKind kind = pkcs7 ? JCAT_BLOB_KIND_PKCS7 : JCAT_BLOB_KIND_ED25519;
  g_autoptr(JcatEngine) engine = jcat_context_get_engine(context, kind, &error);
  if (engine == nullptr) {
    result.error = Message(error);
    return result;
  }
  g_autoptr(GBytes) certBytes = BytesOf(cert);
  g_autoptr(GBytes) keyBytes = BytesOf(*key);
  // A timestamp is always added. The certificate is embedded only for PKCS#7, since a raw ed25519
  // key carries none.
  const auto flags = static_cast<JcatSignFlags>(JCAT_SIGN_FLAG_ADD_TIMESTAMP |
                                                (pkcs7 ? JCAT_SIGN_FLAG_ADD_CERT : 0));
  g_autoptr(JcatBlob) blob = jcat_engine_pubkey_sign(engine, data, certBytes, keyBytes, flags, &error);
  if (blob == nullptr) {
    result.error = "libjcat could not sign it with " + keyPath + ": " + Message(error);
    return result;
  }
  g_autoptr(JcatItem) item = jcat_item_new(name.c_str());
  jcat_item_add_blob(item, blob);
  // On failure PutCatalogItem fills result.error itself, so this returns with ok still false.
  if (!PutCatalogItem(result.catalog, item, result.error)) return result;
  result.ok = true;
  return result;
}

}  // namespace tavrel
