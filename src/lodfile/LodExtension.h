// The extension every firmware image file carries.
#pragma once

#include <string>

namespace tavrel {

// The path with ".LOD" added unless its name already ends in ".LOD" (any
// letter case). Added also after another extension: "DSO-2.5" is a version,
// not a file type, and becomes "DSO-2.5.LOD".
std::string WithLodExtension(const std::string& path);

// Whether the name ends in "." followed by the extension, letter case ignored.
bool HasExtension(const std::string& path, const std::string& extension);

}  // namespace tavrel
