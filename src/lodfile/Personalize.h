// A firmware image made for one module: a copy of a .LOD file whose
// parameter block carries the module's serial number and option word.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TempFiles.h"

namespace tavrel {

// The leading records must place the parameter block within this many
// bytes from the image base.
constexpr std::size_t kLeadingImageSize = 256;

// Copies sourcePath (a regular file) into a new temporary file (prefix "QZ"
// in the temporary folder): the header as read, the image's leading bytes
// from imageBase rewritten as S3 records with the serial number, the option
// word (at access level 0 the image keeps its own) and the check word, then
// the rest of the source byte for byte. The whole body is checked first.
// The leading records are placed by their addresses (S0 records are left
// out); they must cover the parameter block as one run from imageBase.
// On success personalized holds the file, closed, and deletes it when it
// goes unless the caller keeps it; on failure no file is left. Every
// failure shows its message here.
bool PersonalizeLodFile(std::uint32_t imageBase, int accessLevel, const std::string& sourcePath,
                        TempFile& personalized, std::uint16_t optionWord,
                        std::uint32_t serialNumber);

}  // namespace tavrel
