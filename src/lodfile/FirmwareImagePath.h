// Where the standard image of a module type lives: FIRMWARE/<name>.LOD below
// the start directory.
#pragma once

#include <optional>
#include <string>

namespace tavrel {

// The path of the module type's image, found case-insensitively; nothing when
// the name could reach outside FIRMWARE (a path separator or ".."): such a
// module type simply has no image.
std::optional<std::string> FirmwareImagePath(const std::string& nomenclature);

}  // namespace tavrel
