// What `tavrel-cli info` finds in one .LOD file: its header and a summary of
// its body, read and checked the way a load reads and checks them, with the
// first message a load would show, the line and the reason beside it, and
// where the header and the image's own parameter block disagree.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lodfile/BodySummary.h"
#include "lodfile/FileHeader.h"
#include "lodfile/FirmwareSignature.h"

namespace tavrel::cli {

struct LodFileInfo {
  std::string path;
  unsigned code = 0;        // the message a load would end with; 0: sound
  std::string fault;        // what is shown beside it ("Line N: reason"); may be empty
  std::uint64_t line = 0;   // the line at fault; 0: none
  bool headerRead = false;  // header holds what the file says
  CFileHeader header;
  bool bodyRead = false;    // the body passed the load's record checks: body is complete
  BodySummary body;
  std::vector<std::string> warnings;  // disagreements that do not stop a load
  // Who vouches for the image (lodfile/FirmwareSignature.h); none when the
  // file was not looked at.
  std::optional<ImageSignature> signature;
};

// Messages are shown through the port as a load shows them.
LodFileInfo InspectLodFile(const std::string& path);

// "PATH: sound" or "PATH: message CODE", then the fields, indented.
std::string LodFileInfoText(const LodFileInfo& info);
nlohmann::json LodFileInfoJson(const LodFileInfo& info);

}  // namespace tavrel::cli
