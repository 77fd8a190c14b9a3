#include "platform/Settings.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/AccessCode.h"

namespace tavrel {

namespace {

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// Splits "key = value"; false for a line that is not an assignment.
bool SplitAssignment(const std::string& line, std::string& key, std::string& value) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return !key.empty();
}

bool IsCommentOrBlank(const std::string& trimmed) {
  return trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';';
}

}  // namespace

Settings::Settings() {
  for (int level = 1; level <= 3; ++level) accessCodeHash[level] = DefaultAccessCodeHash(level);
}

const char* AccessCodeKey(int level) {
  switch (level) {
    case 1: return "access_code_service";
    case 2: return "access_code_manufacturing";
    case 3: return "access_code_engineering";
    default: return "";
  }
}

std::string SettingsPath() {
  const char* env = std::getenv("TAVREL_CONFIG");
  if (env != nullptr && *env != '\0') return env;
  return "/etc/tavrel/tavrel.conf";
}

Settings LoadSettings(const std::string& path, std::ostream& warnings) {
  Settings s;
  std::ifstream in(path);
  if (!in) return s;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = Trim(line);
    if (IsCommentOrBlank(t)) continue;
    if (t.front() == '[' && t.back() == ']') continue;  // section headers carry no meaning
    std::string key, value;
    if (!SplitAssignment(t, key, value)) {
      warnings << "tavrel: " << path << ":" << number << ": not a key = value line, ignored\n";
      continue;
    }
    if (key == "visa_library") s.visaLibrary = value;
    else if (key == "vxi_support_library") s.vxiSupportLibrary = value;
    else if (key == "firmware_dir") s.firmwareDir = value;
    else if (key == "resource_manager") s.resourceManager = value;
    else if (key == "visa_config") s.visaConfig = value;
    else if (key == AccessCodeKey(1)) s.accessCodeHash[1] = value;
    else if (key == AccessCodeKey(2)) s.accessCodeHash[2] = value;
    else if (key == AccessCodeKey(3)) s.accessCodeHash[3] = value;
    else warnings << "tavrel: " << path << ":" << number << ": unknown key '" << key << "' ignored\n";
  }
  return s;
}

bool WriteSettingsKey(const std::string& path, const std::string& key, const std::string& value,
                      std::string& error) {
  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    std::string line;
    while (in && std::getline(in, line)) lines.push_back(line);
  }
  bool replaced = false;
  for (auto& line : lines) {
    std::string k, v;
    const std::string t = Trim(line);
    if (!IsCommentOrBlank(t) && SplitAssignment(t, k, v) && k == key) {
      line = key + " = " + value;
      replaced = true;
    }
  }
  if (!replaced) lines.push_back(key + " = " + value);
  // Write beside the file and rename, so a failure never leaves half a file.
  const std::string tmp = path + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      error = "cannot write " + tmp;
      return false;
    }
    for (const auto& l : lines) out << l << "\n";
    out.flush();
    if (!out) {
      error = "cannot write " + tmp;
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

Settings& CurrentSettings() {
  static Settings settings;
  return settings;
}

}  // namespace tavrel
