// The settings file: one INI file, path from TAVREL_CONFIG, else the
// system's (/etc/tavrel/tavrel.conf). Every key is optional. When the
// system's file holds an access code, its codes are the ones in force
// whatever file TAVREL_CONFIG names, so that a user cannot lower them; the
// firmware signature policy and the trusted keys come from the system's
// file alone.
#pragma once

#include <array>
#include <iosfwd>
#include <string>

#include "platform/SignaturePolicy.h"
#include "platform/SystemSettingsPath.h"

namespace tavrel {

struct Settings {
  std::string visaLibrary;        // empty: TAVREL_VISA_LIBRARY, then the system names
  std::string vxiSupportLibrary;  // empty: no support library, not a Vilk controller
  std::string firmwareDir = "/opt/xqv900/firmware";
  // The start folder (TAVREL.DAT, FIRMWARE, ARCHIVE, the help file); empty:
  // the working directory. tavrel-cli's -C names another for one run.
  std::string startDir;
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
  // The file that holds the access codes in force, where a new code goes:
  // the system's when it holds any, else the settings file in use.
  std::string accessCodeFile;
  // The window's Options menu: read each written image back, send the
  // archive back when a load of Archive and load fails.
  bool verifyAfterWrite = false;
  bool restoreOnFailure = false;
  // Whether an image from outside a module must carry a signature from a
  // key of trustedKeysDir before it is written. Only the system's file
  // sets them.
  SignaturePolicy firmwareSignatures = SignaturePolicy::Off;
  std::string trustedKeysDir = "/etc/tavrel/pki";
  // The key the window's Build LOD file signs its images with; empty:
  // they are not signed.
  std::string signingKey;

  Settings();  // the defaults
};

// The key under which the access code of a level (1..3) is stored.
const char* AccessCodeKey(int level);

// The level (1..3) whose access code a key holds; 0 for any other key.
int AccessCodeLevel(const std::string& key);

// Every key the reader knows, in the order the shipped file lists them.
inline constexpr const char* kSettingsKeys[] = {
    "visa_library",       "vxi_support_library", "firmware_dir",        "start_dir",
    "resource_manager",   "resource_manager_wait", "visa_config",       "history_file",
    "verify_after_write",
    "restore_on_failure", "firmware_signatures", "trusted_keys_dir",  "signing_key",
    "access_code_service", "access_code_manufacturing",
    "access_code_engineering",
};

// The keys of the two options, and how a switch is written.
inline constexpr char kVerifyAfterWriteKey[] = "verify_after_write";
inline constexpr char kRestoreOnFailureKey[] = "restore_on_failure";
inline const char* SwitchText(bool on) { return on ? "true" : "false"; }

// TAVREL_CONFIG, else SystemSettingsPath().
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

// The settings in force when `path` is the settings file in use: its
// settings, except that when `systemPath` (another file) holds any access
// code, every access code comes from there (a level it does not name keeps
// the shipped code), and codes in `path` are reported and ignored. The
// signature policy and the trusted-keys folder come from `systemPath`
// alone; given in `path`, they are reported and ignored. A system file that
// exists but cannot be read opens no level at all and requires signatures.
Settings LoadSettingsInForce(const std::string& path, const std::string& systemPath,
                             std::ostream& warnings);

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

// Loads the settings in force for SettingsPath() into CurrentSettings(),
// reporting on stderr.
Settings& LoadCurrentSettings();

}  // namespace tavrel
