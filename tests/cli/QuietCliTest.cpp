// --quiet leaves only error messages, warnings, lists and the power-cycle
// reminder: what went wrong is said, what went right is not.
#include <gtest/gtest.h>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

class QuietCliTest : public DemoFixture {};

TEST_F(QuietCliTest, OnlyWhatWentWrongIsSaid) {
  const std::vector<std::string> load{"--yes",        "load", "-m", "MF/Slot-1", "-f",
                                      "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-2", "-f",
                                      "FIRMWARE/XQV4052.LOD", "--quiet"};
  CliResult r = Run(load);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  Fault("MF/Slot-1", {"lose-byte", "0x04020100"});
  r = Run(load);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out.rfind("MF/Slot-1: the module reports a checksum error (checksum ", 0), 0u)
      << r.out;
  EXPECT_EQ(r.out.find("MF/Slot-2"), std::string::npos) << r.out;

  // A list is what was asked for, and the module the failed write left
  // broken is named: a warning is no chatter.
  r = Run({"list", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("MF/Slot-2"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.rfind("Tavrel - Warning: The load of MF/Slot-1", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("failed during the write"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tavrel::test
