/*
 * Decides whether an image is signed by trusted keys. CheckImageSignature resolves the image to
 * its real file and folder, maps it into memory and walks every catalog of that folder for the
 * entry named as the file. It tries each ed25519 or PKCS#7 signature of that entry against all
 * trusted keys at once. The first signature that verifies ends the search, and SignerOf names who
 * made it. Otherwise the first failure's reason is kept, or a reason for having no signature or no
 * entry, with any unreadable catalogs added. Each verification builds a fresh libjcat context from
 * a key list, so a list of one key can single out which key verifies.
 */
#include "lodfile/FirmwareSignature.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "lodfile/CatalogFile.h"

namespace tavrel {

namespace {

namespace fs = std::filesystem;

using State = ImageSignature::State;

// A failed call may leave error null, so this falls back to fixed text.
std::string Message(const GError* error) {
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

bool IsSignatureKind(JcatBlobKind kind) {
  return kind == JCAT_BLOB_KIND_ED25519 || kind == JCAT_BLOB_KIND_PKCS7;
}

// Only called for kinds that IsSignatureKind accepted, so every kind other than ed25519 is PKCS#7.
const char* KindText(JcatBlobKind kind) {
  return kind == JCAT_BLOB_KIND_ED25519 ? "ed25519" : "PKCS#7";
}

// The public keys and certificates of the trusted-keys folder, as libjcat
// takes them (by their endings), sorted by name.
std::vector<std::string> TrustedKeyFiles(const std::string& folder) {
  std::vector<std::string> keys;
  std::error_code ec;
  // Any error ends the loop without a message: a missing or unreadable folder gives an empty list,
  // which CheckImageSignature reports as having no trusted key.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ending = it->path().extension().string();
    if ((ending == ".ed25519" || ending == ".pem" || ending == ".crt") && it->is_regular_file(ec))
      keys.push_back(it->path().string());
  }
  // Sorting makes the order in which SignerOf and WhyNotVerified try single keys the same from run
  // to run, whatever order the directory lists its files in.
  std::sort(keys.begin(), keys.end());
  return keys;
}

JcatContext* ContextWith(const std::vector<std::string>& keys) {
  JcatContext* context = jcat_context_new();
  for (const std::string& key : keys) jcat_context_add_public_key(context, key.c_str());
  return context;
}

// The verification of one signature; empty authority when it failed.
struct Verdict {
  bool ok = false;
  std::string authority;
  std::string error;
};

// Only a non-null result counts as success; on failure the verdict keeps libjcat's message and ok
// stays false.
Verdict Verify(const std::vector<std::string>& keys, GBytes* data, JcatBlob* blob,
               JcatVerifyFlags flags = JCAT_VERIFY_FLAG_NONE) {
  g_autoptr(JcatContext) context = ContextWith(keys);
  g_autoptr(GError) error = nullptr;
  g_autoptr(JcatResult) result = jcat_context_verify_blob(context, data, blob, flags, &error);
  Verdict v;
  if (result == nullptr) {
    v.error = Message(error);
    return v;
  }
  v.ok = true;
  if (const char* authority = jcat_result_get_authority(result)) v.authority = authority;
  return v;
}

// Who made a signature that verifies: the certificate's subject, else the
// one key that verifies it on its own.
std::string SignerOf(const std::vector<std::string>& keys, GBytes* data, JcatBlob* blob,
                     const Verdict& verdict) {
  // An ed25519 result carries no authority. In that case each key is tried alone in sorted order,
  // and the first that verifies gives its file name, such as "lab.ed25519".
  if (!verdict.authority.empty()) return verdict.authority;
  for (const std::string& key : keys)
    if (Verify({key}, data, blob).ok) return fs::path(key).filename().string();
  return "a trusted key";
}

std::string TimeText(const ASN1_TIME* time) {
  std::tm tm{};
  // ASN1_TIME_to_tm returns 1 on success; any other value, or a null time, gives the placeholder
  // text.
  if (time == nullptr || ASN1_TIME_to_tm(time, &tm) != 1) return "an unknown date";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};

// Why a certificate is not valid now; empty when its dates hold or it
// cannot be read.
std::string CertificateDates(const std::string& path) {
  // PEM_read_X509 reads only a PEM certificate. An ed25519 key file or a certificate in another
  // encoding fails to parse and gives an empty reason.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return {};
  const std::unique_ptr<X509, X509Free> cert(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
  if (!cert) return {};
  const std::string name = fs::path(path).filename().string();
  // X509_cmp_current_time is negative when the time lies before now: a past notAfter means the
  // certificate has expired, and a future notBefore means it is not yet valid.
  if (X509_cmp_current_time(X509_get0_notAfter(cert.get())) < 0)
    return "the certificate " + name + " expired on " + TimeText(X509_get0_notAfter(cert.get()));
  if (X509_cmp_current_time(X509_get0_notBefore(cert.get())) > 0)
    return "the certificate " + name + " is valid only from " +
           TimeText(X509_get0_notBefore(cert.get()));
  return {};
}

// Why a signature that no trusted key verifies fails: a certificate whose
// dates do not hold now, else a changed image or a key not trusted (which
// a signature alone cannot tell apart).
std::string WhyNotVerified(const std::vector<std::string>& keys, const std::string& keysDir,
                           GBytes* data, JcatBlob* blob, const std::string& catalog) {
  const JcatBlobKind kind = jcat_blob_get_kind(blob);
  const std::string what = std::string("its ") + KindText(kind) + " signature in " + catalog;
  // If the signature verifies once date checks are off, the dates alone made it fail. Each key is
  // then tried alone to find the certificate whose dates to report. ed25519 signatures carry no
  // dates and go straight to the generic reason.
  if (kind == JCAT_BLOB_KIND_PKCS7 && Verify(keys, data, blob, JCAT_VERIFY_FLAG_DISABLE_TIME_CHECKS).ok) {
    for (const std::string& key : keys) {
      if (!Verify({key}, data, blob, JCAT_VERIFY_FLAG_DISABLE_TIME_CHECKS).ok) continue;
      if (const std::string dates = CertificateDates(key); !dates.empty())
        return what + " was made with a certificate that is not valid now: " + dates;
    }
    return what + " was made with a certificate (or one of its chain) that is not valid now";
  }
  return what + " does not verify with any key of " + keysDir +
         ": the image was changed after it was signed, or a key that is not trusted signed it";
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  // For example, {"a", "b"} gives "a, b", and an empty list gives "".
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

}  // namespace

const char* SignatureStateName(ImageSignature::State state) {
  switch (state) {
    case State::Signed: return "signed";
    case State::NotSigned: return "not-signed";
    case State::Invalid: return "invalid";
  }
  // Reached only for a value outside the enumeration.
  return "invalid";
}

std::string SignatureText(const ImageSignature& s) {
  switch (s.state) {
    case State::Signed: return "signed by " + s.signer + " (in " + s.catalog + ")";
    case State::NotSigned: return "not signed: " + s.reason;
    case State::Invalid: return "signature not valid: " + s.reason;
  }
  return s.reason;
}

ImageSignature CheckImageSignature(const std::string& imagePath, const std::string& trustedKeysDir) {
  ImageSignature result;
  std::string folder, name, error;
  // The real file and its own folder: a link in another folder must not
  // take its name or its catalogs from there.
  if (!RealFolderAndName(imagePath, folder, name, error)) {
    result.state = State::Invalid;
    result.reason = "the image cannot be read: " + error;
    return result;
  }
  // With no catalog the state stays NotSigned, and the pattern that found nothing stands in the
  // catalog field.
  const std::vector<std::string> catalogs = CatalogsIn(folder);
  if (catalogs.empty()) {
    result.catalog = folder + "/*.jcat";
    result.reason = "no catalog (*.jcat) in " + folder;
    return result;
  }
  g_autoptr(GError) gerror = nullptr;
  // The resolved file is mapped, not imagePath, so the bytes checked belong to the same file whose
  // name is looked up in the catalogs.
  g_autoptr(GMappedFile) mapped = g_mapped_file_new((folder + "/" + name).c_str(), FALSE, &gerror);
  if (mapped == nullptr) {
    result.state = State::Invalid;
    result.reason = "the image cannot be read: " + Message(gerror);
    return result;
  }
  g_autoptr(GBytes) data = g_mapped_file_get_bytes(mapped);
  const std::vector<std::string> keys = TrustedKeyFiles(trustedKeysDir);

  std::vector<std::string> unreadable;     // catalogs that could not be read, and why
  std::string entryCatalog;                // the first catalog with an entry
  std::optional<std::string> notVerified;  // why the first signature failed
  for (const std::string& catalogPath : catalogs) {
    g_autoptr(JcatFile) catalog = ReadCatalog(catalogPath, error);
    if (catalog == nullptr) {
      unreadable.push_back(catalogPath + " cannot be read (" + error + ")");
      continue;
    }
    // The entry is looked up by the real file's name, not by the name in imagePath.
    g_autoptr(JcatItem) item = jcat_file_get_item_by_id(catalog, name.c_str(), nullptr);
    if (item == nullptr) continue;
    if (entryCatalog.empty()) entryCatalog = catalogPath;
    g_autoptr(GPtrArray) blobs = jcat_item_get_blobs(item);
    for (guint i = 0; i < blobs->len; ++i) {
      auto* blob = static_cast<JcatBlob*>(g_ptr_array_index(blobs, i));
      // Checksum blobs and other non-signature kinds are skipped, so an entry holding only
      // checksums never counts as signed.
      if (!IsSignatureKind(jcat_blob_get_kind(blob))) continue;
      // With no keys, the verdict defaults to not ok, so the first signature records the "no
      // trusted key" reason.
      const Verdict verdict = keys.empty() ? Verdict{} : Verify(keys, data, blob);
      // A signature that verifies in any catalog wins, even after earlier signatures failed; the
      // notes on unreadable catalogs are then dropped.
      if (verdict.ok) {
        result.state = State::Signed;
        result.catalog = catalogPath;
        result.signer = SignerOf(keys, data, blob, verdict);
        return result;
      }
      // Only the first failure is explained, and its catalog is the one reported.
      if (!notVerified) {
        result.catalog = catalogPath;
        notVerified = keys.empty() ? std::string("no trusted key or certificate (*.ed25519, *.pem, "
                                                 "*.crt) in ") + trustedKeysDir
                                   : WhyNotVerified(keys, trustedKeysDir, data, blob, catalogPath);
      }
    }
  }
  // Unreadable catalogs are appended to any reason that is not Signed, for example "; a.jcat
  // cannot be read (…)".
  const std::string readNote = unreadable.empty() ? "" : "; " + Joined(unreadable);
  if (notVerified) {
    result.state = State::Invalid;
    result.reason = *notVerified + readNote;
  } else if (!entryCatalog.empty()) {
    result.catalog = entryCatalog;
    result.reason = "the entry for " + name + " in " + entryCatalog +
                    " holds no signature (a checksum is none)" + readNote;
  } else {
    result.catalog = Joined(catalogs);
    result.reason = "no entry for " + name + " in " + Joined(catalogs) + readNote;
  }
  return result;
}

}  // namespace tavrel
