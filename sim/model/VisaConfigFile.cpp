/*
 * Writes and reads the VISA resource list as an INI-style file. The writer fills a temporary file
 * and renames it over the target. The reader keeps only the Resource entries inside the
 * [Resources] section, in file order.
 */
#include "model/VisaConfigFile.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace tavrel::sim {

bool WriteVisaConfig(const std::string& path, const std::vector<std::string>& resources) {
  const std::string temp = path + ".new." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "; VISA configuration written by the resource manager (tavrel-sim resman)\n";
    out << "[Resources]\n";
    out << "Count=" << resources.size() << "\n";
    for (std::size_t i = 0; i < resources.size(); ++i)
      out << "Resource" << i << "=" << resources[i] << "\n";
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::optional<std::vector<std::string>> ReadVisaConfig(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> resources;
  bool inResources = false;
  std::string line;
  while (std::getline(in, line)) {
    // Accepts CRLF line ends as well as LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      inResources = line == "[Resources]";
      continue;
    }
    // Count= is skipped here; the list comes from the Resource lines, not from the count or the
    // indexes.
    if (!inResources || line.compare(0, 8, "Resource") != 0) continue;
    const auto eq = line.find('=');
    // An entry with nothing after '=' is dropped.
    if (eq != std::string::npos && eq + 1 < line.size()) resources.push_back(line.substr(eq + 1));
  }
  return resources;
}

}  // namespace tavrel::sim
