#include "lodfile/FirmwareImagePath.h"

#include "platform/Folders.h"
#include "platform/PathLookup.h"

namespace tavrel {

std::optional<std::string> FirmwareImagePath(const std::string& nomenclature) {
  // The name comes from TAVREL.DAT: it may only name a file in FIRMWARE.
  if (nomenclature.find('/') != std::string::npos ||
      nomenclature.find('\\') != std::string::npos ||
      nomenclature.find("..") != std::string::npos ||
      nomenclature.find('\0') != std::string::npos)
    return std::nullopt;
  return ResolveCaseInsensitive(g_szStartDir, "FIRMWARE/" + nomenclature + ".LOD");
}

}  // namespace tavrel
