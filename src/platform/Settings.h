// The settings file: one INI file, path from TAVREL_CONFIG, else
// /etc/tavrel/tavrel.conf. Every key is optional.
#pragma once

#include <array>
#include <iosfwd>
#include <string>

namespace tavrel {

struct Settings {
  std::string visaLibrary;        // empty: TAVREL_VISA_LIBRARY, then the system names
  std::string vxiSupportLibrary;  // empty: no support library, not a Vilk controller
  std::string firmwareDir = "/opt/xqv900/firmware";
  std::string resourceManager = "/opt/xqv900/system/resman +T";
  std::string visaConfig = "/etc/visa/visa.ini";
  // How long start-up waits for the resource manager to finish, seconds.
  int resourceManagerWait = 60;
  // The history of firmware changes; empty: the default under
  // XDG_STATE_HOME (platform/HistoryFile.h).
  std::string historyFile;
  // Salted hashes of the access codes of levels 1 (service), 2
  // (manufacturing) and 3 (engineering); index 0 is unused.
  std::array<std::string, 4> accessCodeHash;
  // The window's Options menu: read each written image back, send the
  // archive back when a load of Archive and load fails.
  bool verifyAfterWrite = false;
  bool restoreOnFailure = false;

  Settings();  // the defaults
};

// The key under which the access code of a level (1..3) is stored.
const char* AccessCodeKey(int level);

// The level (1..3) whose access code a key holds; 0 for any other key.
int AccessCodeLevel(const std::string& key);

// The keys of the two options, and how a switch is written.
inline constexpr char kVerifyAfterWriteKey[] = "verify_after_write";
inline constexpr char kRestoreOnFailureKey[] = "restore_on_failure";
inline const char* SwitchText(bool on) { return on ? "true" : "false"; }

// TAVREL_CONFIG, else /etc/tavrel/tavrel.conf.
std::string SettingsPath();
// Whether the path came from TAVREL_CONFIG (then it must exist).
bool SettingsPathNamed();

// Why the settings file at path cannot be read ("No such file or
// directory", "it is a folder", ...); empty when it can, and when it is
// missing but was not named.
std::string SettingsFileProblem(const std::string& path, bool named);

// Reads the file at path (a missing file gives the defaults). Unknown keys
// and malformed lines are reported on `warnings` and ignored; an access-code
// value that is not a hash is reported (never shown) and opens nothing.
Settings LoadSettings(const std::string& path, std::ostream& warnings);

// Sets one key in the file, keeping every other line and the file's mode;
// creates the file when it does not exist. The file is replaced whole or not
// at all. False with a reason on failure (a key or value holding a line
// break is refused).
bool WriteSettingsKey(const std::string& path, const std::string& key, const std::string& value,
                      std::string& error);

// The settings in force for this run (loaded once by start-up). Thread:
// the core's, as the device array; the Options menu writes it only between
// jobs.
Settings& CurrentSettings();

// Loads SettingsPath() into CurrentSettings(), reporting on stderr.
Settings& LoadCurrentSettings();

}  // namespace tavrel
