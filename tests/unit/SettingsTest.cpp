/*
 * Unit tests for reading and writing the settings file. LoadSettings parses key = value lines into
 * a Settings value and sends its warnings to the stream it is given. LoadSettingsInForce merges a
 * user file with a system file and keeps the signature policy, the trusted keys and the access
 * codes under the system file's control. SettingsFileProblem decides which files start-up refuses,
 * SettingsPath chooses between TAVREL_CONFIG and the system path, and WriteSettingsKey rewrites a
 * single key in place. Each test builds its files in a fresh TempDir, and the test that loads the
 * process-wide CurrentSettings puts it back to defaults at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/AccessCode.h"
#include "platform/Settings.h"

namespace tavrel {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Reads the whole file into a string. A missing file gives an empty string, because the stream
// fails before reading anything.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Settings, DefaultsWhenTheFileIsMissing) {
  TempDir dir;
  std::ostringstream warnings;
  // A missing file is not an error for LoadSettings: every field keeps its built-in default and no
  // warning is written.
  const Settings s = LoadSettings(dir / "missing.conf", warnings);
  EXPECT_EQ(s.visaLibrary, "");
  EXPECT_EQ(s.vxiSupportLibrary, "");
  EXPECT_EQ(s.firmwareDir, "/opt/xqv900/firmware");
  EXPECT_EQ(s.resourceManager, "/opt/xqv900/system/resman +T");
  EXPECT_EQ(s.visaConfig, "/etc/visa/visa.ini");
  // Levels 1 to 3 match access_code_service, access_code_manufacturing and
  // access_code_engineering, as the EveryKeyIsRead test shows.
  for (int level = 1; level <= 3; ++level)
    EXPECT_EQ(s.accessCodeHash[level], DefaultAccessCodeHash(level));
  EXPECT_EQ(warnings.str(), "");
}

TEST(Settings, EveryKeyIsRead) {
  TempDir dir;
  // Well-formed stored values; which codes they open does not matter here.
  const std::string hash = "$" + std::string(32, '1') + "$" + std::string(64, 'a');
  const std::string h1 = "pbkdf2-sha256$1" + hash, h2 = "pbkdf2-sha256$2" + hash,
                    h3 = "pbkdf2-sha256$3" + hash;
  // The text mixes every form the reader must accept: '#' and ';' comment lines, a bracketed
  // section line, a blank line, '=' with or without spaces, blanks at both ends and a CRLF ending.
  // The empty warnings and the exact values below show that each of these is skipped or stripped.
  const std::string path = dir.Write("tavrel.conf",
                                     "# Tavrel settings\n"
                                     "[tavrel]\n"
                                     "\n"
                                     "visa_library = /usr/lib/libvisa.so\n"
                                     "vxi_support_library=/opt/xqv900/lib/libvxiqmr.so\n"
                                     "  firmware_dir =  /srv/firmware  \n"
                                     "resource_manager = /opt/x/resman +T -v\n"
                                     "; another comment\n"
                                     "visa_config = /etc/visa/other.ini\r\n"
                                     "access_code_service = " + h1 + "\n"
                                     "access_code_manufacturing = " + h2 + "\n"
                                     "access_code_engineering = " + h3 + "\n");
  std::ostringstream warnings;
  const Settings s = LoadSettings(path, warnings);
  EXPECT_EQ(warnings.str(), "");
  EXPECT_EQ(s.visaLibrary, "/usr/lib/libvisa.so");
  EXPECT_EQ(s.vxiSupportLibrary, "/opt/xqv900/lib/libvxiqmr.so");
  EXPECT_EQ(s.firmwareDir, "/srv/firmware");
  // Spaces inside a value survive, because only its ends are trimmed, so a command with arguments
  // stays whole.
  EXPECT_EQ(s.resourceManager, "/opt/x/resman +T -v");
  EXPECT_EQ(s.visaConfig, "/etc/visa/other.ini");
  EXPECT_EQ(s.accessCodeHash[1], h1);
  EXPECT_EQ(s.accessCodeHash[2], h2);
  EXPECT_EQ(s.accessCodeHash[3], h3);
}

// The list of keys that the shipped file is checked against is the list
// the reader takes: each listed key is read, none is left out.
TEST(Settings, EveryListedKeyIsReadIntoItsSetting) {
  // A well-formed hash that every access_code_ check below expects to differ from the default for
  // its level. Each of those keys then shows its effect by the stored hash no longer matching
  // DefaultAccessCodeHash.
  const std::string hash = "pbkdf2-sha256$1$aa$" + std::string(64, '1');
  struct Sample {
    const char* key;
    std::string value;
    // Tells whether loading just this one key moved its field away from the default. The lambdas
    // capture nothing, so they fit a plain function pointer.
    bool (*changed)(const Settings&);
  };
  const Sample samples[] = {
      {"visa_library", "/v.so", [](const Settings& s) { return s.visaLibrary == "/v.so"; }},
      {"vxi_support_library", "/k.so", [](const Settings& s) { return s.vxiSupportLibrary == "/k.so"; }},
      {"firmware_dir", "/fw", [](const Settings& s) { return s.firmwareDir == "/fw"; }},
      {"start_dir", "/srv/lab", [](const Settings& s) { return s.startDir == "/srv/lab"; }},
      {"resource_manager", "/r", [](const Settings& s) { return s.resourceManager == "/r"; }},
      {"resource_manager_wait", "7", [](const Settings& s) { return s.resourceManagerWait == 7; }},
      {"visa_config", "/c.ini", [](const Settings& s) { return s.visaConfig == "/c.ini"; }},
      {"history_file", "/h.jsonl", [](const Settings& s) { return s.historyFile == "/h.jsonl"; }},
      {"verify_after_write", "true", [](const Settings& s) { return s.verifyAfterWrite; }},
      {"restore_on_failure", "true", [](const Settings& s) { return s.restoreOnFailure; }},
      {"firmware_signatures", "warn", [](const Settings& s) { return s.firmwareSignatures == SignaturePolicy::Warn; }},
      {"trusted_keys_dir", "/k", [](const Settings& s) { return s.trustedKeysDir == "/k"; }},
      {"signing_key", "/s.ed25519", [](const Settings& s) { return s.signingKey == "/s.ed25519"; }},
      {"access_code_service", hash, [](const Settings& s) { return s.accessCodeHash[1] != DefaultAccessCodeHash(1); }},
      {"access_code_manufacturing", hash, [](const Settings& s) { return s.accessCodeHash[2] != DefaultAccessCodeHash(2); }},
      {"access_code_engineering", hash, [](const Settings& s) { return s.accessCodeHash[3] != DefaultAccessCodeHash(3); }},
  };
  TempDir dir;
  // kSettingsKeys drives the loop. A listed key without a sample fails the ASSERT below, and the
  // size check after the loop catches a sample whose key is no longer listed.
  for (const char* key : kSettingsKeys) {
    SCOPED_TRACE(key);
    const Sample* sample = nullptr;
    for (const Sample& s : samples)
      if (std::string(s.key) == key) sample = &s;
    ASSERT_NE(sample, nullptr) << "a listed key without a sample here";
    std::ostringstream warnings;
    // The same file name is rewritten for every key, so each load sees exactly one line and a
    // single unknown or misread key would show as a warning.
    const Settings s = LoadSettings(dir.Write("one.conf", std::string(key) + " = " + sample->value + "\n"), warnings);
    EXPECT_TRUE(sample->changed(s));
    EXPECT_EQ(warnings.str(), "");
  }
  EXPECT_EQ(std::size(samples), std::size(kSettingsKeys));
}

TEST(Settings, ResourceManagerWaitInSeconds) {
  // The values 5 and 3600 are taken as given. The values 0, 3601, one with a unit suffix ("5s")
  // and an empty one each fall back to 60 seconds and produce a warning.
  const struct {
    const char* value;
    int seconds;
    bool warned;
  } cases[] = {{"5", 5, false}, {"3600", 3600, false}, {"0", 60, true},
               {"3601", 60, true}, {"5s", 60, true}, {"", 60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TempDir dir;
    std::ostringstream warnings;
    const Settings s = LoadSettings(
        dir.Write("tavrel.conf", std::string("resource_manager_wait = ") + c.value + "\n"), warnings);
    EXPECT_EQ(s.resourceManagerWait, c.seconds);
    EXPECT_EQ(!warnings.str().empty(), c.warned) << warnings.str();
  }
  // A default-constructed Settings carries the same 60 seconds that a bad value falls back to.
  EXPECT_EQ(Settings().resourceManagerWait, 60);
}

TEST(Settings, TheTwoWriteSwitchesAreOffUnlessTurnedOn) {
  const struct {
    const char* value;
    bool on;
    bool warned;
  } cases[] = {{"true", true, false},  {"1", true, false},   {"yes", true, false},
               {"on", true, false},    {"false", false, false}, {"0", false, false},
               {"off", false, false}, {"maybe", false, true}, {"", false, true}};
  for (const char* key : {kVerifyAfterWriteKey, kRestoreOnFailureKey}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(key) + " = " + c.value);
      TempDir dir;
      std::ostringstream warnings;
      const Settings s =
          LoadSettings(dir.Write("tavrel.conf", std::string(key) + " = " + c.value + "\n"), warnings);
      // The flag under test and the other flag are chosen by comparing the key's text, so the test
      // also checks that setting one switch never turns on the other.
      const bool own = key == std::string(kVerifyAfterWriteKey) ? s.verifyAfterWrite : s.restoreOnFailure;
      const bool other = key == std::string(kVerifyAfterWriteKey) ? s.restoreOnFailure : s.verifyAfterWrite;
      EXPECT_EQ(own, c.on);
      EXPECT_FALSE(other);
      EXPECT_EQ(!warnings.str().empty(), c.warned) << warnings.str();
    }
  }
  EXPECT_FALSE(Settings().verifyAfterWrite);
  EXPECT_FALSE(Settings().restoreOnFailure);
}

// What start-up refuses to read: anything but a readable regular file, and
// a missing file only when TAVREL_CONFIG named it.
TEST(Settings, FileProblems) {
  TempDir dir;
  const std::string file = dir.Write("tavrel.conf", "firmware_dir = /srv\n");
  const std::string missing = dir / "missing.conf";
  // The second argument says whether the path was named through TAVREL_CONFIG. With it false, a
  // missing file is acceptable; with it true, the same file gives the system's text for ENOENT.
  EXPECT_EQ(SettingsFileProblem(file, true), "");
  EXPECT_EQ(SettingsFileProblem(missing, false), "");
  EXPECT_EQ(SettingsFileProblem(missing, true), "No such file or directory");
  // A folder fails with its own reason rather than the errno text.
  EXPECT_EQ(SettingsFileProblem(dir.Path(), false), "it is a folder");
  // /dev/null exists but is a character device, so the regular-file check rejects it even though
  // the path was named.
  EXPECT_EQ(SettingsFileProblem("/dev/null", true), "it is not a regular file");
}

TEST(Settings, UnknownKeysAndOddLinesAreReportedAndIgnored) {
  TempDir dir;
  const std::string path = dir.Write("tavrel.conf",
                                     "firmware_dir = /srv/fw\n"
                                     "colour = blue\n"
                                     "just some words\n"
                                     "visa_config = /etc/v.ini\n");
  std::ostringstream warnings;
  const Settings s = LoadSettings(path, warnings);
  EXPECT_EQ(s.firmwareDir, "/srv/fw");
  EXPECT_EQ(s.visaConfig, "/etc/v.ini");
  EXPECT_NE(warnings.str().find(path + ":2: unknown key 'colour'"), std::string::npos)
      << warnings.str();
  EXPECT_NE(warnings.str().find(path + ":3: not a key = value line"), std::string::npos)
      << warnings.str();
}

TEST(Settings, AccessCodeInClearIsReportedWithoutItsTextAndOpensNothing) {
  TempDir dir;
  const std::string path = dir.Write("tavrel.conf",
                                     "access_code_service = moonfox\n"
                                     "access_code_engineering =\n");
  std::ostringstream warnings;
  const Settings s = LoadSettings(path, warnings);
  EXPECT_NE(warnings.str().find("access_code_service is not a pbkdf2-sha256 hash"),
            std::string::npos)
      << warnings.str();
  EXPECT_NE(warnings.str().find("access_code_engineering"), std::string::npos);
  // The clear-text value must never appear in the warnings, so the code itself is not printed
  // anywhere.
  EXPECT_EQ(warnings.str().find("moonfox"), std::string::npos);
  // Neither the plain text that was given nor an empty code verifies against what was stored for
  // levels 1 and 3. Level 2 is not in the file and keeps its default.
  EXPECT_FALSE(VerifyAccessCode("moonfox", s.accessCodeHash[1]));
  EXPECT_FALSE(VerifyAccessCode("", s.accessCodeHash[3]));
  EXPECT_EQ(s.accessCodeHash[2], DefaultAccessCodeHash(2));
}

// The signature policy and the trusted keys come from the system file
// alone: a user's file can neither lower the one nor replace the other, and
// a policy that cannot be read is the strictest.
TEST(Settings, SignaturePolicyComesFromTheSystemFileAlone) {
  const struct Case {
    const char* name;
    const char* system;  // nullptr: no system file
    const char* user;
    SignaturePolicy policy;
    const char* keys;
    const char* warning;  // a part of what is said; empty: nothing is
  } cases[] = {
      {"shipped", nullptr, "", SignaturePolicy::Off, "/etc/tavrel/pki", ""},
      {"system requires", "firmware_signatures = require\ntrusted_keys_dir = /lab/pki\n", "",
       SignaturePolicy::Require, "/lab/pki", ""},
      {"user says off", "firmware_signatures = require\n",
       "firmware_signatures = off\ntrusted_keys_dir = /home/me\nsigning_key = /home/me/k\n",
       SignaturePolicy::Require, "/etc/tavrel/pki",
       "user.conf:1: firmware_signatures is taken from "},
      {"user alone sets it", nullptr, "firmware_signatures = require\n", SignaturePolicy::Off,
       "/etc/tavrel/pki", "user.conf:1: firmware_signatures is taken from "},
      {"a value that is none", "firmware_signatures = of\n", "", SignaturePolicy::Require,
       "/etc/tavrel/pki", "firmware_signatures must be off, warn or require; require used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string user = dir.Write("user.conf", c.user);
    // A missing system file leaves the shipped defaults, Off and /etc/tavrel/pki. An unreadable
    // one, tested at the end of this test, gives Require instead.
    const std::string system =
        c.system != nullptr ? dir.Write("system.conf", c.system) : dir / "system.conf";
    std::ostringstream warnings;
    const Settings s = LoadSettingsInForce(user, system, warnings);
    EXPECT_EQ(s.firmwareSignatures, c.policy);
    EXPECT_EQ(s.trustedKeysDir, c.keys);
    // An empty expected warning means the whole stream must be empty, not just that a phrase is
    // absent.
    if (*c.warning == '\0') {
      EXPECT_EQ(warnings.str(), "");
    } else {
      EXPECT_NE(warnings.str().find(c.warning), std::string::npos) << warnings.str();
    }
  }
  // The signing key is the user's own business.
  TempDir dir;
  std::ostringstream warnings;
  // none.conf is never written, so only the user file is read, and signing_key is still taken from
  // it.
  EXPECT_EQ(LoadSettingsInForce(dir.Write("user.conf", "signing_key = /k\n"), dir / "none.conf", warnings)
                .signingKey,
            "/k");
  // A system file that cannot be read (here a folder) requires signatures.
  EXPECT_EQ(LoadSettingsInForce(dir.Write("u.conf", ""), dir.Path(), warnings).firmwareSignatures,
            SignaturePolicy::Require);
}

TEST(Settings, PathFromTheEnvironmentElseTheSystemFile) {
  {
    ScopedEnv env("TAVREL_CONFIG", "/home/u/tavrel.conf");
    EXPECT_EQ(SettingsPath(), "/home/u/tavrel.conf");
  }
  {
    ScopedEnv env("TAVREL_CONFIG", nullptr);
    // With nullptr given for TAVREL_CONFIG, SettingsPath falls back to SystemSettingsPath.
    EXPECT_EQ(SettingsPath(), SystemSettingsPath());
  }
  // The test build's system file, never the machine's.
  EXPECT_STRNE(SystemSettingsPath(), "/etc/tavrel/tavrel.conf");
}

// Which access codes are in force when a user's file and the system's both
// speak: the system's codes, once it holds any, and nothing when it cannot
// be read.
TEST(Settings, TheSystemFileKeepsItsAccessCodes) {
  const std::string kUserHash = "pbkdf2-sha256$1$aa$" + std::string(64, '1');
  // Two different well-formed hashes, so the expected values show which file each level was read
  // from.
  const std::string kSystemHash = "pbkdf2-sha256$1$bb$" + std::string(64, '2');
  const std::string userCodes = "firmware_dir = /mine\n"
                                "access_code_service = " + kUserHash + "\n"
                                "access_code_engineering = " + kUserHash + "\n";
  struct Case {
    const char* name;
    const char* system;  // nullptr: no system file; "/": a folder in its place
    std::string user;
    // The system file's codes win as a set once it holds any. With only a service code there, the
    // system's service code replaces the user's, and engineering falls back to its default even
    // though the user file sets it. With no codes in the system file, each user code stands.
    std::string service, manufacturing, engineering;  // the hashes in force
    bool fromSystem;     // the codes' file is the system's
    const char* warns;   // "" for none
  } cases[] = {
      {"no system file", nullptr, userCodes, kUserHash, DefaultAccessCodeHash(2), kUserHash, false, ""},
      {"system file without codes", "firmware_dir = /sys\n", userCodes, kUserHash,
       DefaultAccessCodeHash(2), kUserHash, false, ""},
      {"system file with one code", nullptr, userCodes, kSystemHash, DefaultAccessCodeHash(2),
       DefaultAccessCodeHash(3), true, "the access codes given here are ignored"},
      {"user file without codes", nullptr, "firmware_dir = /mine\n", kSystemHash,
       DefaultAccessCodeHash(2), DefaultAccessCodeHash(3), true, ""},
      {"system file unreadable", "/", userCodes, "", "", "", true,
       "no access level can be opened"},
  };
  // The two cases with a system code share one text.
  const std::string systemWithCode = "access_code_service = " + kSystemHash + "\n";
  // These two cases were declared with nullptr and are patched here because their text is built at
  // run time. The pointer stays valid because systemWithCode outlives the loop.
  cases[2].system = systemWithCode.c_str();
  cases[3].system = systemWithCode.c_str();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string user = dir.Write("user.conf", c.user);
    const std::string system = dir / "system.conf";
    // "/" is a marker, not a path: it puts a folder where the system file would be, which
    // LoadSettingsInForce cannot read. In that case all three hashes come out empty and the
    // warning says no level can be opened.
    if (c.system != nullptr && std::string(c.system) == "/")
      std::filesystem::create_directory(system);
    else if (c.system != nullptr)
      dir.Write("system.conf", c.system);
    std::ostringstream warnings;
    const Settings s = LoadSettingsInForce(user, system, warnings);
    // firmware_dir comes from the user file in every case, whatever the system file does with the
    // access codes.
    EXPECT_EQ(s.firmwareDir, "/mine");
    EXPECT_EQ(s.accessCodeHash[1], c.service);
    EXPECT_EQ(s.accessCodeHash[2], c.manufacturing);
    EXPECT_EQ(s.accessCodeHash[3], c.engineering);
    // accessCodeFile must name the file the codes in force were read from, and an unreadable
    // system file still counts as that file.
    EXPECT_EQ(s.accessCodeFile, c.fromSystem ? system : user);
    if (*c.warns == '\0')
      EXPECT_EQ(warnings.str(), "");
    else
      EXPECT_NE(warnings.str().find(c.warns), std::string::npos) << warnings.str();
  }
}

TEST(Settings, WithoutTavrelConfigTheSystemFileIsTheOnlyOne) {
  TempDir dir;
  const std::string hash = "pbkdf2-sha256$1$bb$" + std::string(64, '2');
  const std::string system = dir.Write("system.conf", "access_code_service = " + hash + "\n");
  std::ostringstream warnings;
  // The same path is given as both the user and the system file. It must not be warned about as a
  // user file whose codes are ignored, since the two are one file.
  const Settings s = LoadSettingsInForce(system, system, warnings);
  EXPECT_EQ(s.accessCodeHash[1], hash);
  EXPECT_EQ(s.accessCodeHash[3], DefaultAccessCodeHash(3));
  EXPECT_EQ(s.accessCodeFile, system);
  EXPECT_EQ(warnings.str(), "");
}

TEST(Settings, CurrentSettingsLoadReportsOnStderr) {
  TempDir dir;
  ScopedEnv env("TAVREL_CONFIG", dir.Write("t.conf", "firmware_dir = /fw\nbogus = 1\n").c_str());
  // Capturing must start before LoadCurrentSettings, because that call writes its warnings to
  // stderr rather than to a stream it is given.
  testing::internal::CaptureStderr();
  LoadCurrentSettings();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CurrentSettings().firmwareDir, "/fw");
  EXPECT_NE(err.find("unknown key 'bogus'"), std::string::npos) << err;
  // CurrentSettings() is process-wide state, so it is reset here to keep the /fw value out of
  // later tests in the same run.
  CurrentSettings() = Settings();
}

TEST(WriteSettingsKey, ReplacesOrAddsOneKeyAndKeepsTheRest) {
  TempDir dir;
  const std::string path = dir.Write("tavrel.conf",
                                     "# keep me\n"
                                     "firmware_dir = /old\n"
                                     "visa_config = /etc/v.ini\n");
  ::chmod(path.c_str(), 0600);
  std::string error;
  // 0600 is set before the writes so that the mode check below shows WriteSettingsKey keeps the
  // file's permissions.
  ASSERT_TRUE(WriteSettingsKey(path, "firmware_dir", "/new", error)) << error;
  // A key not yet in the file is appended at the end, while the comment line and the order of the
  // other lines stay as they were.
  ASSERT_TRUE(WriteSettingsKey(path, "access_code_service", "pbkdf2-sha256$1$00$00", error));
  EXPECT_EQ(ReadFile(path),
            "# keep me\n"
            "firmware_dir = /new\n"
            "visa_config = /etc/v.ini\n"
            "access_code_service = pbkdf2-sha256$1$00$00\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  const std::string fresh = dir / "fresh.conf";
  // A file that does not exist yet is created holding just the one key line.
  ASSERT_TRUE(WriteSettingsKey(fresh, "visa_library", "/x.so", error)) << error;
  EXPECT_EQ(ReadFile(fresh), "visa_library = /x.so\n");
}

TEST(WriteSettingsKey, RefusesLineBreaksThatWouldAddKeys) {
  TempDir dir;
  const std::string path = dir.Write("tavrel.conf", "firmware_dir = /old\n");
  std::string error;
  // A line break in the value or the key would write a second line that the reader takes as
  // another key. Such input, and an empty key, are refused, and the file stays byte for byte as it
  // was.
  EXPECT_FALSE(WriteSettingsKey(path, "firmware_dir", "/x\nvisa_library = /evil.so", error));
  EXPECT_FALSE(WriteSettingsKey(path, "a\nb", "1", error));
  EXPECT_FALSE(WriteSettingsKey(path, "", "1", error));
  EXPECT_EQ(ReadFile(path), "firmware_dir = /old\n");
}

TEST(WriteSettingsKey, MissingFolderFailsWithAReason) {
  TempDir dir;
  std::string error;
  // The missing parent folders are not created; the call fails and puts a reason in error.
  EXPECT_FALSE(WriteSettingsKey(dir / "no/such/tavrel.conf", "firmware_dir", "/x", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tavrel
