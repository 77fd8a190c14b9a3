// Whether a firmware image carries a signature from a trusted key: its
// entry in a signed catalog (*.jcat, as libjcat and jcat-tool write them)
// in the folder that holds the image, verified by libjcat against the
// public keys and certificates of the trusted-keys folder. Only ed25519
// and PKCS#7 signatures count; a bare checksum entry is no signature.
#pragma once

#include <string>

namespace tavrel {

struct ImageSignature {
  enum class State {
    Signed,     // a signature of the image verifies with a trusted key
    NotSigned,  // no catalog entry for it, or an entry without a signature
    Invalid,    // signed, but no signature verifies with a trusted key
  } state = State::NotSigned;
  // Signed: who signed it, the trusted key's file name ("lab.ed25519") or
  // the certificate's subject ("CN=Lab Release,O=Lab").
  std::string signer;
  // The catalog that holds the image's entry; without one, the catalogs
  // looked at (or the pattern that found none).
  std::string catalog;
  // NotSigned, Invalid: why, in words.
  std::string reason;
};

// "signed", "not-signed", "invalid".
const char* SignatureStateName(ImageSignature::State state);

// The image's real file counts (a symbolic link is followed): its catalogs
// are those of the folder that holds it, its entry the one named as that
// file is (jcat-tool --basename). trustedKeysDir holds *.ed25519 public keys
// and *.pem or *.crt certificates.
ImageSignature CheckImageSignature(const std::string& imagePath, const std::string& trustedKeysDir);

// One line for a user: "signed by X (in CATALOG)", "not signed: REASON",
// "signature not valid: REASON".
std::string SignatureText(const ImageSignature& signature);

}  // namespace tavrel
