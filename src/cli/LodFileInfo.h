// What `tavrel-cli info` finds in one .LOD file: its header and a summary of
// its body, read and checked the way a load reads and checks them, with the
// first message a load would show.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "lodfile/BodySummary.h"
#include "lodfile/FileHeader.h"

namespace tavrel::cli {

class ConsolePort;

struct LodFileInfo {
  std::string path;
  unsigned code = 0;        // the message a load would end with; 0: sound
  bool headerRead = false;  // header holds what the file says
  CFileHeader header;
  BodySummary body;  // complete only when sound
};

// Messages are shown through port as a load shows them.
LodFileInfo InspectLodFile(const std::string& path, ConsolePort& port);

// "PATH: sound" or "PATH: message CODE", then the fields, indented.
std::string LodFileInfoText(const LodFileInfo& info);
nlohmann::json LodFileInfoJson(const LodFileInfo& info);

}  // namespace tavrel::cli
