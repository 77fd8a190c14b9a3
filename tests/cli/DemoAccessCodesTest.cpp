// The demo reaches every access level with the codes that
// `tavrel-sim init --demo` prints, kept as hashes in the demo's settings.
#include <gtest/gtest.h>

#include <regex>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

using DemoAccessCodesTest = DemoFixture;

TEST_F(DemoAccessCodesTest, ThePrintedCodesOpenEveryLevel) {
  const std::string settings = ReadFile(ConfigPath());
  for (const char* level : {"service", "manufacturing", "engineering"}) {
    SCOPED_TRACE(level);
    EXPECT_NE(settings.find(std::string("access_code_") + level + " = pbkdf2-sha256$"),
              std::string::npos)
        << settings;
    std::smatch found;
    const std::regex line(std::string("\n  ") + level + " +-[RQK]  (\\S+)\n");
    ASSERT_TRUE(std::regex_search(InitSaid(), found, line)) << InitSaid();
    const std::string code = found[1];
    // Only whoever holds the level's code may set it: setting it to itself
    // proves the printed code opens the level.
    const CliResult r =
        Run({"--password-stdin", "set-access-code", "--level", level}, code + "\n" + code + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

}  // namespace
}  // namespace tavrel::test
