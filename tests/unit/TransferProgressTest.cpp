// What the progress windows of the firmware transfers show.
#include <gtest/gtest.h>

#include <limits>

#include "instrument/TransferProgress.h"

namespace tavrel {
namespace {

TEST(TransferProgress, TitlesNameSlotOrFrameAndSlotAfterTwoBlanks) {
  EXPECT_EQ(ProgressTitle(kArchiveTitlePrefix, true, 0, 4), "Tavrel - Reading from  MF/Slot-4");
  EXPECT_EQ(ProgressTitle(kArchiveTitlePrefix, false, 0, 4), "Tavrel - Reading from  Slot 4");
  EXPECT_EQ(ProgressTitle(kLoadTitlePrefix, false, 2, 11), "Tavrel - Loading  Slot 11");
  EXPECT_EQ(ProgressTitle(kLoadTitlePrefix, true, 2, 11), "Tavrel - Loading  Exp-2/Slot-11");
}

TEST(TransferProgress, PercentTextIsTruncatedAndTheBarFollowsThePercent) {
  struct Case {
    float percent;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0%"},     {0.99f, "0%"},          {33067 * 100.0f / 100000, "33%"},
      {99.999f, "99%"}, {100.0f, "100%"},
  };
  for (const auto& c : cases) {
    const auto shown = PercentDisplayFor(c.percent);
    ASSERT_TRUE(shown.has_value()) << c.percent;
    EXPECT_EQ(shown->text, c.text) << c.percent;
    EXPECT_NEAR(shown->fraction, c.percent / 100.0, 1e-6) << c.percent;
  }
}

TEST(TransferProgress, ValuesOutsideTheRangeShowNothing) {
  for (float percent : {-0.01f, -100.0f, 100.01f, 1e9f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()})
    EXPECT_FALSE(PercentDisplayFor(percent).has_value()) << percent;
}

}  // namespace
}  // namespace tavrel
