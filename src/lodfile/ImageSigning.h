// Signing at build time: the new image's signed entry goes into the
// catalog of its folder (firmware.jcat), made with libjcat, so that an
// engineering station can sign what it builds for the lab's other stations.
#pragma once

#include <string>

namespace tavrel {

inline constexpr char kFirmwareCatalogName[] = "firmware.jcat";

struct ImageSigning {
  bool ok = false;
  std::string catalog;  // where the entry went (or was to go)
  std::string error;    // why it did not
};

// key: an ed25519 secret key as jcat-tool writes it (32 bytes), or a PEM
// file holding a private key and its certificate (PKCS#7). The entry is
// named as the image's file; it replaces any entry of that name.
ImageSigning SignImageIntoCatalog(const std::string& imagePath, const std::string& keyPath);

}  // namespace tavrel
