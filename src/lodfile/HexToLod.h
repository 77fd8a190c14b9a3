// The HEX-to-LOD writer: turns the tool chain's .HEX output into a loadable
// .LOD image with a load-image header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// What the built file says and where it comes from and goes.
struct HexToLodRequest {
  std::uint16_t modelId = 0;
  std::string nomenclature;
  int versionMajor = 0;
  int versionMinor = 0;
  std::optional<std::array<std::string, 16>> optionStrings;  // none: no option lines
  std::string inputPath;                           // the .HEX file
  std::string outputPath;                          // the .LOD file
};

// Writes the .LOD file: the header, then the HEX file's text read as text
// (CR LF to LF, up to a Ctrl-Z). The file is written beside the output and
// takes its name only once the body has passed the load's own checks, so an
// existing output is replaced only by a file that can load, and nothing is
// left after a failure. A body that fails gives message 185 with the HEX
// file's line and the reason; a parameter block in the image that names
// another model or version than the header gets a warning, and the build
// goes on. Nothing is written when the header cannot be, when the HEX file
// is not a regular file that opens, or when the output is the HEX file
// itself or exists and is not a regular file. False after the failure's
// message.
bool WriteLodFromHex(const HexToLodRequest& request);

}  // namespace tavrel
