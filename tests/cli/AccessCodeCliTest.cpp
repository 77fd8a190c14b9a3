// set-access-code: a new code only for whoever holds the present one, kept
// as a hash in the settings file, and never shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliFixture.h"

namespace tavrel::test {
namespace {

// Fixture for set-access-code runs; said_ keeps growing over a whole test, so a search of it
// covers every run made so far, not only the last.
class AccessCodeCliTest : public CliFixture {
 protected:
  // The first line of input is the level's present code and the second is the new one, as in
  // "moonfox\nsun42\n".
  CliResult SetCode(const std::string& level, const std::string& input) {
    CliResult r = Run({"--password-stdin", "set-access-code", "--level", level}, input);
    said_ += r.out + r.err;
    return r;
  }
  // Reads the settings file back whole, so it can be compared before and after a run.
  std::string Settings() const {
    std::ifstream in(ConfigPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string said_;  // everything the program printed
};

TEST_F(AccessCodeCliTest, NewCodeReplacesTheOldOne) {
  UseQuickAccessCodes();
  // moonfox is the service code that UseQuickAccessCodes added; sun42 becomes the new one and may
  // appear in the file only as its hash.
  ASSERT_EQ(SetCode("service", "moonfox\nsun42\n").status, 0) << said_;
  const std::string settings = Settings();
  EXPECT_NE(settings.find("access_code_service = pbkdf2-sha256$"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("sun42"), std::string::npos);

  // The old code no longer opens the level, and the refused run leaves the file exactly as it was.
  EXPECT_EQ(SetCode("service", "moonfox\nother\n").status, 1);
  EXPECT_NE(said_.find("access code of level service was not accepted"), std::string::npos);
  EXPECT_EQ(Settings(), settings);

  // Setting the code back with sun42 proves that sun42 took effect. By now said_ holds the output
  // of all three runs, and neither code may appear anywhere in it.
  EXPECT_EQ(SetCode("service", "sun42\nmoonfox\n").status, 0) << said_;
  EXPECT_EQ(said_.find("sun42"), std::string::npos) << said_;
  EXPECT_EQ(said_.find("moonfox"), std::string::npos) << said_;
}

TEST_F(AccessCodeCliTest, TheNewCodeOpensBuildLod) {
  UseQuickAccessCodes();
  // 7093 is the engineering code the fixture adds; new-eng replaces it.
  ASSERT_EQ(SetCode("engineering", "7093\nnew-eng\n").status, 0) << said_;
  dir_.Write("FW.HEX", "S70500000000FA\n");
  auto build = [&](const std::string& code) {
    return Run({"--level", "engineering", "--password-stdin", "--yes", "build-lod", "--model-id", "5",
                "--nomenclature", "N", "--version", "1.0", "--hex", "FW.HEX", "-o", "OUT.LOD"},
               code + "\n");
  };
  // Once the code is replaced, the old code is refused and only the new one lets build-lod run.
  EXPECT_EQ(build("7093").status, 1);
  EXPECT_EQ(build("new-eng").status, 0);
}

// Each input fails before anything is stored: an empty new code, nine characters, a tab, no second
// line, and no line at all.
TEST_F(AccessCodeCliTest, UnusableNewCodesAreRefused) {
  struct Case {
    const char* input;
    const char* says;
  } cases[] = {
      {"8231\n\n", "1 to 8 characters"},
      {"8231\n123456789\n", "1 to 8 characters"},
      {"8231\ntab\there\n", "no control characters"},
      {"8231\n", "no new access code given"},
      {"", "no access code given"},
  };
  for (const Case& c : cases) {
    const CliResult r = SetCode("manufacturing", c.input);
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // The fixture's codes were never added in this test, so the settings file would exist only if a
  // refused run had written it.
  EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
}

// The test build's system settings file is this name in the run's working
// directory; its access codes outrank those of the file TAVREL_CONFIG names.
TEST_F(AccessCodeCliTest, TheSystemFilesCodesCannotBeLoweredByTheUsersFile) {
  // The system file names only engineering, hashed from sys-eng; the user's file, written next,
  // still names 7093.
  dir_.Write("system.tavrel.conf",
             "access_code_engineering = " + QuickHash("sys-eng") + "\n");
  UseQuickAccessCodes();  // the user's own file names 7093 for engineering
  dir_.Write("FW.HEX", "S70500000000FA\n");
  auto build = [&](const std::string& code) {
    return Run({"--level", "engineering", "--password-stdin", "--yes", "build-lod", "--model-id", "5",
                "--nomenclature", "N", "--version", "1.0", "--hex", "FW.HEX", "-o", "OUT.LOD"},
               code + "\n");
  };
  // The user's 7093 is turned down with a note saying so, while the system file's code opens the
  // level.
  const CliResult lowered = build("7093");
  EXPECT_EQ(lowered.status, 1);
  EXPECT_NE(lowered.err.find("access codes given here are ignored"), std::string::npos) << lowered.err;
  EXPECT_EQ(build("sys-eng").status, 0);

  // A new code goes where the codes in force are, and says so.
  const std::string users = Settings();
  // The new code is written into the system file: the user's file stays unchanged, and new-eng now
  // opens build-lod.
  const CliResult set = SetCode("engineering", "sys-eng\nnew-eng\n");
  ASSERT_EQ(set.status, 0) << said_;
  EXPECT_NE(set.err.find("goes to system.tavrel.conf (the system settings file"), std::string::npos)
      << set.err;
  EXPECT_EQ(Settings(), users);
  EXPECT_EQ(build("new-eng").status, 0);
}

TEST_F(AccessCodeCliTest, AFolderThatCannotTakeTheFileIsNamedBeforeAnyCodeIsAsked) {
  // Environment() reads configPath_ when Run is called, so this points TAVREL_CONFIG into a folder
  // that does not exist.
  configPath_ = dir_ / "missing-folder/tavrel.conf";
  const CliResult r = Run({"--password-stdin", "set-access-code", "--level", "service"}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot store the access code in " + dir_ / "missing-folder/tavrel.conf" +
                       ": " + dir_ / "missing-folder" + ": No such file or directory"),
            std::string::npos)
      << r.err;
  // The input is empty, yet the folder error comes first, before any report of a missing code.
  EXPECT_EQ(r.err.find("no access code given"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tavrel::test
