/*
 * Scans the start of a .LOD file for one header line without showing any message.
 */
#include "engine/HeaderPeek.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/StdioFile.h"

namespace tavrel {

std::string PeekHeaderValue(const std::string& path, const char* key) {
  const UniqueFile file = OpenFile(path, "rb");
  if (!file) return {};
  constexpr int kHeaderLines = 64;  // far more than a header holds
  std::array<char, 128> line{};
  // At most 64 lines; fgets reads up to 127 characters at a time.
  for (int n = 0; n < kHeaderLines && std::fgets(line.data(), line.size(), file.get()); ++n) {
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("END_HEADER:", 0) == 0) break;
    // A prefix match: key "FW_VERSION:" on line "FW_VERSION:2.4" returns "2.4".
    if (text.rfind(key, 0) == 0) return text.substr(std::strlen(key));
  }
  return {};
}

}  // namespace tavrel
