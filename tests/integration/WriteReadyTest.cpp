// A module that never raises Write Ready: three windows of polling, then
// the warning. Kept in a program of its own, as it takes a few seconds.
#include <gtest/gtest.h>

#include "DiscoveryFixture.h"

namespace tavrel {
namespace {

using test::DiscoveryTest;
using test::SimMainframe;

TEST_F(DiscoveryTest, ModuleThatNeverRaisesWriteReadyGivesTheWarning) {
  SimMainframe mf(R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 4
        manufacturer_id: 3000
        model_code: 0x30
        application: OTHER {version}
        firmware_version: "2.1"
        faults:
          no_write_ready: true
)");
  OpenVisa();
  Scan();
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{143}) << port.Transcript();
  const auto e = port.EventsOf("Warning")[0];
  EXPECT_EQ(e.title, "Tavrel - Warning");
  EXPECT_EQ(e.text, "A word serial operation timed out.");
  const CInstrument* d = At(0, 4);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->messageBased, 1);
  EXPECT_EQ(d->fwmajor_ver, 0xFFFF);
  EXPECT_EQ(d->fwminor_ver, 0xFFFF);
  EXPECT_EQ(d->hwmajor_ver, 0xFFFF);
  EXPECT_EQ(d->hwminor_ver, 0xFFFF);
}

}  // namespace
}  // namespace tavrel
