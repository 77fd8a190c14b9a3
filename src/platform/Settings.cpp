#include "platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/AccessCode.h"
#include "platform/TempFiles.h"
#include "platform/UniqueFd.h"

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

bool IsKnownKey(const std::string& key) {
  for (const char* known : kSettingsKeys)
    if (key == known) return true;
  return false;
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

int AccessCodeLevel(const std::string& key) {
  for (int level = 1; level <= 3; ++level)
    if (key == AccessCodeKey(level)) return level;
  return 0;
}

std::string SettingsPath() {
  if (SettingsPathNamed()) return std::getenv("TAVREL_CONFIG");
  return SystemSettingsPath();
}

bool SettingsPathNamed() {
  const char* env = std::getenv("TAVREL_CONFIG");
  return env != nullptr && *env != '\0';
}

std::string SettingsFileProblem(const std::string& path, bool named) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    if (error == ENOENT && !named) return {};
    return std::strerror(error);
  }
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  // A pipe or device would hold start-up up or feed it anything.
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return std::strerror(errno);
  return {};
}

namespace {

// Keys that only the system's file may set: a user must not be able to
// lower the signature policy or trust keys of their own.
bool IsSystemOnlyKey(const std::string& key) {
  return key == "firmware_signatures" || key == "trusted_keys_dir";
}

// What reading one file found beyond the settings themselves.
struct FileRead {
  bool codesSet = false;  // it set an access code
  // The system-only keys it set: "PATH:LINE: KEY".
  std::vector<std::string> systemOnlyLines;
  // A value of the signature policy that was not understood, for the
  // caller to say where that value counts (also where the file's other
  // lines are not said).
  std::string policyWarning;
};

// Reads the file at path into s.
FileRead ReadSettingsFile(const std::string& path, Settings& s, std::ostream& warnings) {
  FileRead read;
  std::ifstream in(path);
  if (!in) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
      warnings << "tavrel: " << path << ": cannot be read, defaults used\n";
    return read;
  }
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
    if (!IsKnownKey(key)) {
      warnings << "tavrel: " << path << ":" << number << ": unknown key '" << key << "' ignored\n";
      continue;
    }
    if (IsSystemOnlyKey(key))
      read.systemOnlyLines.push_back(path + ":" + std::to_string(number) + ": " + key);
    if (key == "visa_library") s.visaLibrary = value;
    else if (key == "vxi_support_library") s.vxiSupportLibrary = value;
    else if (key == "firmware_dir") s.firmwareDir = value;
    else if (key == "start_dir") s.startDir = value;
    else if (key == "resource_manager") s.resourceManager = value;
    else if (key == "visa_config") s.visaConfig = value;
    else if (key == "history_file") s.historyFile = value;
    else if (key == "trusted_keys_dir") s.trustedKeysDir = value;
    else if (key == "signing_key") s.signingKey = value;
    else if (key == "firmware_signatures") {
      // A policy that cannot be read is the strictest: a typo must never
      // switch the check off.
      const std::optional<SignaturePolicy> policy = ParseSignaturePolicy(value);
      s.firmwareSignatures = policy.value_or(SignaturePolicy::Require);
      if (!policy) {
        read.policyWarning = "tavrel: " + path + ":" + std::to_string(number) +
                             ": firmware_signatures must be off, warn or require; require used\n";
      }
    }
    else if (key == "resource_manager_wait") {
      char* end = nullptr;
      const long seconds = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || seconds < 1 || seconds > 3600)
        warnings << "tavrel: " << path << ":" << number
                 << ": resource_manager_wait must be 1 to 3600 seconds; 60 used\n";
      else
        s.resourceManagerWait = static_cast<int>(seconds);
    }
    else if (key == kVerifyAfterWriteKey || key == kRestoreOnFailureKey) {
      bool& on = key == kVerifyAfterWriteKey ? s.verifyAfterWrite : s.restoreOnFailure;
      if (value == "true" || value == "1" || value == "yes" || value == "on") on = true;
      else if (value == "false" || value == "0" || value == "no" || value == "off") on = false;
      else
        warnings << "tavrel: " << path << ":" << number << ": " << key
                 << " must be true or false; false used\n";
    }
    else if (int level = AccessCodeLevel(key); level != 0) {
      s.accessCodeHash[level] = value;
      read.codesSet = true;
      // The value itself is never echoed: it may be a code typed in clear.
      if (!IsAccessCodeHash(value))
        warnings << "tavrel: " << path << ":" << number << ": " << key
                 << " is not a pbkdf2-sha256 hash; that access level cannot be opened\n";
    }
  }
  return read;
}

}  // namespace

Settings LoadSettings(const std::string& path, std::ostream& warnings) {
  Settings s;
  const FileRead read = ReadSettingsFile(path, s, warnings);
  warnings << read.policyWarning;
  s.accessCodeFile = path;
  return s;
}

Settings LoadSettingsInForce(const std::string& path, const std::string& systemPath,
                             std::ostream& warnings) {
  Settings s;
  const FileRead own = ReadSettingsFile(path, s, warnings);
  s.accessCodeFile = path;
  // A system file kept from the user (read by root only, say) must not
  // hand the levels back to the shipped codes, nor let unsigned firmware in.
  if (const std::string problem = SettingsFileProblem(systemPath, false); !problem.empty()) {
    warnings << "tavrel: " << systemPath << ": " << problem
             << "; its access codes cannot be read, so no access level can be opened\n"
             << "tavrel: " << systemPath
             << ": its firmware signature policy cannot be read, so signatures are required\n";
    for (int level = 1; level <= 3; ++level) s.accessCodeHash[level].clear();
    s.accessCodeFile = systemPath;
    s.firmwareSignatures = SignaturePolicy::Require;
    s.trustedKeysDir = Settings().trustedKeysDir;
    return s;
  }
  if (path == systemPath) {
    warnings << own.policyWarning;
    return s;
  }
  for (const std::string& where : own.systemOnlyLines)
    warnings << "tavrel: " << where << " is taken from " << systemPath
             << " only; the value given here is ignored\n";
  Settings system;
  // Only the codes and the signature policy are taken from it; its other
  // lines are the system's business and are not reported to every user on
  // every run.
  std::ostringstream ignored;
  const FileRead fromSystem = ReadSettingsFile(systemPath, system, ignored);
  warnings << fromSystem.policyWarning;
  s.firmwareSignatures = system.firmwareSignatures;
  s.trustedKeysDir = system.trustedKeysDir;
  if (!fromSystem.codesSet) return s;
  s.accessCodeHash = system.accessCodeHash;
  s.accessCodeFile = systemPath;
  if (own.codesSet)
    warnings << "tavrel: " << path << ": the access codes of " << systemPath
             << " are in force; the access codes given here are ignored\n";
  return s;
}

bool WriteSettingsKey(const std::string& path, const std::string& key, const std::string& value,
                      std::string& error) {
  // A line break would smuggle a second key into the file.
  if (key.empty() || key.find_first_of("=\r\n") != std::string::npos ||
      value.find_first_of("\r\n") != std::string::npos) {
    error = "invalid key or value";
    return false;
  }
  std::vector<std::string> lines;
  mode_t mode = 0644;
  {
    std::ifstream in(path);
    std::string line;
    while (in && std::getline(in, line)) lines.push_back(line);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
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
  std::string text;
  for (const auto& l : lines) text += l + "\n";

  // Write a new file beside the old one and rename it over, so a failure
  // never leaves half a file; mkstemp keeps anyone else from the new name.
  TempFile tmp;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!tmp.Create(dir, "." + base + ".")) {
    error = "cannot create a new file in " + dir + ": " + std::strerror(errno);
    return false;
  }
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(tmp.Descriptor(), data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + tmp.Path() + ": " + std::strerror(n < 0 ? errno : ENOSPC);
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fchmod(tmp.Descriptor(), mode) != 0 || ::fsync(tmp.Descriptor()) != 0 || !tmp.Close()) {
    error = "cannot write " + tmp.Path() + ": " + std::strerror(errno);
    return false;
  }
  if (std::rename(tmp.Path().c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    return false;
  }
  tmp.Keep();  // it is the settings file now
  return true;
}

Settings& CurrentSettings() {
  static Settings settings;
  return settings;
}

Settings& LoadCurrentSettings() {
  CurrentSettings() = LoadSettingsInForce(SettingsPath(), SystemSettingsPath(), std::cerr);
  return CurrentSettings();
}

}  // namespace tavrel
