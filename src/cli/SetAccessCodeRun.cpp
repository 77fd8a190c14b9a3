#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli/AccessCodeEntry.h"
#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstanceMarker.h"
#include "cli/Runs.h"
#include "cli/SecretText.h"
#include "forms/PasswordForm.h"
#include "platform/AccessCode.h"
#include "platform/Settings.h"

namespace tavrel::cli {

namespace {

// A code that the password dialog can take back: 1 to 8 characters, none
// of them a control character.
bool IsUsableCode(const std::string& code) {
  if (code.empty() || code.size() > PasswordForm::kMaxLength) return false;
  for (unsigned char c : code)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// Why no new settings file can be put in place at path (its folder cannot
// be written); empty when it can. Asked before any code is typed.
std::string SettingsFolderProblem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return dir + ": " + std::strerror(errno);
  return {};
}

}  // namespace

int RunSetAccessCode(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  const int level = o.accessCodeLevel;
  const std::string name = LevelName(level);
  report["level"] = name;
  NamedMarker instance;
  if (!TakeInstanceMarker(instance)) return kExitStartupEnded;

  // The codes in force may come from the system's file rather than from
  // the one TAVREL_CONFIG names; the new one must go where it counts.
  const std::string path = LoadCurrentSettings().accessCodeFile;
  const bool systemFile = path == SystemSettingsPath() && SettingsPathNamed();
  port.Say("the new access code of level " + name + " goes to " + path +
               (systemFile ? " (the system settings file, whose access codes are in force)" : ""),
           false);
  if (const std::string problem = SettingsFolderProblem(path); !problem.empty()) {
    port.Say("cannot store the access code in " + path + ": " + problem, true);
    return kExitNotComplete;
  }

  // Only whoever holds the present code may replace it.
  SecretText current;
  if (!ReadAccessCode(o.passwordStdin, "Current access code (" + name + "): ", current)) {
    port.Say("no access code given", true);
    return kExitNotComplete;
  }
  if (!AccessCodeOpensLevel(current, level)) {
    port.Say("the access code of level " + name + " was not accepted", true);
    return kExitNotComplete;
  }
  current.Clear();

  SecretText fresh;
  if (!ReadAccessCode(o.passwordStdin, "New access code (" + name + "): ", fresh)) {
    port.Say("no new access code given", true);
    return kExitNotComplete;
  }
  if (!IsUsableCode(fresh.Text())) {
    port.Say("a new access code has 1 to 8 characters and no control characters", true);
    return kExitNotComplete;
  }
  if (!o.passwordStdin) {
    SecretText again;
    if (!ReadAccessCode(false, "Repeat the new access code: ", again) ||
        again.Text() != fresh.Text()) {
      port.Say("the two entries of the new access code differ; nothing stored", true);
      return kExitNotComplete;
    }
  }

  std::string error;
  if (!WriteSettingsKey(path, AccessCodeKey(level), HashAccessCode(fresh.Text()), error)) {
    port.Say("cannot store the access code in " + path + ": " + error, true);
    return kExitNotComplete;
  }
  report["settings"] = path;
  port.Say("new access code of level " + name + " stored in " + path, false);
  return kExitComplete;
}

}  // namespace tavrel::cli
