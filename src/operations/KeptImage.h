// A Change Serial number & Options whose burn failed may leave the module
// with part of its new image and none of its old one, and the old archive
// no longer matches the serial number now in the module. The image that
// was being sent is kept in the archive folder so that it can be restored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// Copies image into ARCHIVE (beside the program's start folder; the
// temporary folder when there is none) under a new name made from the
// serial number, "B001234-Xk3P9a.LOD". Nothing when it could not be kept.
std::optional<std::string> KeepImageForRestore(const std::string& image, std::uint32_t serialNumber);

// Tells the user where the image is and what to do with it.
void ShowKeptImage(const std::string& path);

}  // namespace tavrel
