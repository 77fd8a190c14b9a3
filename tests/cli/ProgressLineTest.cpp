// The texts of the console's progress line.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/ProgressLine.h"

namespace tavrel::cli {
namespace {

// Only a count of exactly 1 is singular, so zero takes the plural.
TEST(ProgressLineTest, CountsAreSingularForOne) {
  EXPECT_EQ(ProgressLine::Counted(0, "device"), "0 devices");
  EXPECT_EQ(ProgressLine::Counted(1, "device"), "1 device");
  EXPECT_EQ(ProgressLine::Counted(3, "block"), "3 blocks");
}

// Runs of blanks inside a title collapse to one.
TEST(ProgressLineTest, TitlesHaveSingleBlanks) {
  EXPECT_EQ(ProgressLine::SingleBlanks("Tavrel - Loading  MF/Slot-1"), "Tavrel - Loading MF/Slot-1");
  EXPECT_EQ(ProgressLine::SingleBlanks("Tavrel - Reading from  Slot 4"),
            "Tavrel - Reading from Slot 4");
}

struct TimeLeftCase {
  double elapsed;
  double fraction;
  const char* text;
};

// The expected texts fit elapsed × (1 − fraction) / fraction, rounded: 0.2 s at 0.01 gives 19.8,
// shown as 20; 0.1 s at 1/3 gives 0.2, shown as 0. With a fraction of 0, 1 or NaN the text is
// empty.
TEST(ProgressLineTest, TimeLeftFromTheFirstBlockOn) {
  const TimeLeftCase cases[] = {
      {0.0, 0.0, ""},                          // nothing sent yet
      {0.2, 0.0, ""},
      {0.2, 0.01, ", about 20 s left"},        // the first of a hundred blocks
      {0.1, 1.0 / 3, ", about 0 s left"},
      {2.0, 0.5, ", about 2 s left"},
      {5.0, 1.0, ""},                          // done
      {1.0, std::nan(""), ""},
  };
  for (const TimeLeftCase& c : cases)
    EXPECT_EQ(ProgressLine::TimeLeft(c.elapsed, c.fraction), c.text) << c.elapsed << " " << c.fraction;
}

}  // namespace
}  // namespace tavrel::cli
