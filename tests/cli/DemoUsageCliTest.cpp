// Mistakes that only the scan reveals are usage errors too: status 2, and no
// module touched.
#include <gtest/gtest.h>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

struct DemoUsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

class DemoUsageCliTest : public DemoFixture {};

TEST_F(DemoUsageCliTest, EndsWithStatusTwoBeforeAnyModuleIsTouched) {
  UseQuickAccessCodes();
  const DemoUsageCase cases[] = {
      {"a position the upper list does not hold",
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-3", "-f",
        "FIRMWARE/XQV4053.LOD"},
       "MF/Slot-3"},
      // XQV4052's record has no option word: the dialog would not show one.
      {"an option word for a module that has none",
       {"--level", "service", "--password-stdin", "--yes", "set-serial", "-m", "MF/Slot-1",
        "--serial", "C000042", "-m", "MF/Slot-2", "--options", "X0001"},
       "tavrel-cli: MF/Slot-2: this module has no option word; --options cannot be given\n"},
  };
  for (const DemoUsageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Flash("MF/Slot-1");
    const CliResult r = Run(c.args, "moonfox\n");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Flash("MF/Slot-1"), before);
  }
}

}  // namespace
}  // namespace tavrel::test
