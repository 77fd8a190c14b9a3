#include "operations/LoadQuestionDetail.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "instrument/Instrument.h"
#include "operations/InstrumentLists.h"
#include "operations/SelectedModules.h"
#include "platform/StdioFile.h"

namespace tavrel {

namespace {

// The header's FW_VERSION, read without a word: the load checks the header
// itself, with its messages, once the user has answered. Empty: none found.
std::string HeaderVersion(const std::string& path) {
  const UniqueFile file = OpenFile(path, "rb");
  if (!file) return {};
  constexpr char kKey[] = "FW_VERSION:";
  constexpr int kHeaderLines = 64;  // far more than a header holds
  std::array<char, 128> line{};
  for (int n = 0; n < kHeaderLines && std::fgets(line.data(), line.size(), file.get()); ++n) {
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("END_HEADER:", 0) == 0) break;
    if (text.rfind(kKey, 0) == 0) return text.substr(std::strlen(kKey));
  }
  return {};
}

}  // namespace

std::string LoadQuestionDetail(const SelectedModule& module, const std::string& firmwarePath) {
  std::string now = FirmwareRevisionText(module.device->fwmajor_ver, module.device->fwminor_ver);
  if (now == "*.*") now = "unknown";
  // What the lists show as New Rev and the module reports once it runs it.
  std::string after = HeaderVersion(firmwarePath);
  if (after.empty()) after = "unknown";
  return "\n\nFile: " + firmwarePath + "\n" + module.TitleName() + ": firmware " + now +
         " now, " + after + " once loaded.";
}

}  // namespace tavrel
