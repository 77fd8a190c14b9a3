// What the progress windows of the firmware transfers show.
#include <gtest/gtest.h>

#include <csignal>
#include <limits>

#include "ScriptedPort.h"
#include "instrument/TransferProgress.h"
#include "platform/Interruption.h"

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

// A burn cannot be cancelled: a Cancel button pressed during the archive
// read before it is dropped when the burn's window opens; a signal still
// stops the run after the block in hand.
TEST(TransferProgress, TheBurnDropsALateCancelButtonButKeepsASignal) {
  test::ScriptedPort port;
  struct Case {
    int signal;  // 0: the Cancel button
    bool kept;
  };
  for (const Case& c : {Case{0, false}, Case{SIGINT, true}, Case{SIGTERM, true}}) {
    ClearInterruption();
    RequestInterruption(c.signal);
    { ScopedLoadProgress window(0, 4, false, kSendBarColour, kSendingActivity); }
    EXPECT_EQ(InterruptionRequested(), c.kept) << c.signal;
    ASSERT_FALSE(port.LoadProgressOpened().empty());
    const LoadProgressContent& shown = port.LoadProgressOpened().back();
    EXPECT_FALSE(shown.cancellable);
    EXPECT_EQ(shown.title, "Tavrel - Loading  Slot 4");
    EXPECT_EQ(shown.activity, kSendingActivity);
  }
  ClearInterruption();
}

}  // namespace
}  // namespace tavrel
