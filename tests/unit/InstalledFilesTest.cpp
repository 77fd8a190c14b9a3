#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "TempDir.h"
#include "platform/InstalledData.h"
#include "platform/Settings.h"

namespace tavrel {
namespace {

using test::TempDir;

// An installed tree as the packages lay it out, unpacked anywhere.
TEST(InstalledDataFile, FoundBesideTheProgramsPrefixOnly) {
  TempDir root;
  std::filesystem::create_directories(root / "usr/bin");
  std::filesystem::create_directories(root / "usr/share/tavrel");
  root.Write("usr/share/tavrel/tavrel.hlp", "<html></html>");
  const std::string program = root / "usr/bin/tavrel";

  EXPECT_EQ(InstalledDataFile(program, "tavrel.hlp"), root / "usr/share/tavrel/tavrel.hlp");
  EXPECT_EQ(InstalledDataFile(program, "missing.hlp"), "");
  // A program somewhere else has no data there.
  EXPECT_EQ(InstalledDataFile(root / "tavrel", "tavrel.hlp"), "");
  EXPECT_EQ(InstalledDataFile("tavrel", "tavrel.hlp"), "");
  EXPECT_EQ(InstalledDataFile("", "tavrel.hlp"), "");
}

TEST(InstalledDataFile, AnUnreadableFileIsNotOffered) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir root;
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "share/tavrel");
  const std::string help = root.Write("share/tavrel/tavrel.hlp", "x");
  ASSERT_EQ(::chmod(help.c_str(), 0), 0);
  EXPECT_EQ(InstalledDataFile(root / "bin/tavrel", "tavrel.hlp"), "");
}

std::string ShippedSettingsText() {
  std::ifstream in(TAVREL_SHIPPED_SETTINGS);
  EXPECT_TRUE(in) << TAVREL_SHIPPED_SETTINGS;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "# key =" or "# key = value", the key in lower case and underscores.
bool IsCommentedKey(const std::string& line) {
  if (line.rfind("# ", 0) != 0) return false;
  std::size_t i = 2;
  while (i < line.size() && (std::islower(static_cast<unsigned char>(line[i])) || line[i] == '_')) ++i;
  return i > 2 && line.compare(i, 2, " =") == 0;
}

void ExpectDefaults(const Settings& s) {
  const Settings defaults;
  EXPECT_EQ(s.visaLibrary, defaults.visaLibrary);
  EXPECT_EQ(s.vxiSupportLibrary, defaults.vxiSupportLibrary);
  EXPECT_EQ(s.firmwareDir, defaults.firmwareDir);
  EXPECT_EQ(s.resourceManager, defaults.resourceManager);
  EXPECT_EQ(s.visaConfig, defaults.visaConfig);
  EXPECT_EQ(s.resourceManagerWait, defaults.resourceManagerWait);
  EXPECT_EQ(s.historyFile, defaults.historyFile);
  EXPECT_EQ(s.verifyAfterWrite, defaults.verifyAfterWrite);
  EXPECT_EQ(s.restoreOnFailure, defaults.restoreOnFailure);
  EXPECT_EQ(s.firmwareSignatures, defaults.firmwareSignatures);
  EXPECT_EQ(s.trustedKeysDir, defaults.trustedKeysDir);
  EXPECT_EQ(s.signingKey, defaults.signingKey);
  for (int level = 1; level <= 3; ++level)
    EXPECT_EQ(s.accessCodeHash[level], defaults.accessCodeHash[level]) << level;
}

// The settings file the package installs changes nothing as shipped, and
// each key it shows commented out holds the default, so taking away a "# "
// changes nothing either.
TEST(ShippedSettingsFile, HoldsOnlyCommentsAndEveryKeyWithItsDefault) {
  const std::string text = ShippedSettingsText();
  std::istringstream lines(text);
  std::string line, uncommented;
  std::vector<std::string> keys;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(line.empty() || line[0] == '#') << line;
    if (IsCommentedKey(line)) {
      keys.push_back(line.substr(2, line.find(" =") - 2));
      uncommented += line.substr(2) + "\n";
    }
  }
  TempDir dir;
  std::ostringstream warnings;
  ExpectDefaults(LoadSettings(dir.Write("shipped.conf", text), warnings));
  ExpectDefaults(LoadSettings(dir.Write("uncommented.conf", uncommented), warnings));
  EXPECT_EQ(warnings.str(), "");
  // Every key the reader knows, once each, in the reader's order.
  EXPECT_EQ(keys, std::vector<std::string>(std::begin(kSettingsKeys), std::end(kSettingsKeys)))
      << uncommented;
}

}  // namespace
}  // namespace tavrel
