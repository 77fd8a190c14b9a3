// Positions as the lists show them.
#include <gtest/gtest.h>

#include "cli/PositionArgument.h"

namespace tavrel::cli {
namespace {

// Accepted forms: a bare slot number, and MF/Slot-n or Exp-n/Slot-n in either case. Rejected:
// Exp-0, missing numbers or dashes, stray characters or blanks, and values as large as 99999.
TEST(PositionArgument, ParsesWhatTheListsShow) {
  struct Case {
    const char* text;
    bool ok;
    bool hasFrame;
    int frame, slot;
  } cases[] = {
      {"3", true, false, 0, 3},          {"12", true, false, 0, 12},
      {"MF/Slot-3", true, true, 0, 3},   {"mf/slot-3", true, true, 0, 3},
      {"Exp-1/Slot-5", true, true, 1, 5}, {"Exp-12/Slot-0", true, true, 12, 0},
      {"", false},                       {"3a", false},
      {"-3", false},                     {"MF/Slot-", false},
      {"MF/Slot-3x", false},             {"Exp-0/Slot-3", false},
      {"Exp-/Slot-3", false},            {"MF/Slot3", false},
      {"Slot-3", false},                 {"99999", false},
      {"MF/Slot-99999", false},          {"MF /Slot-3", false},
  };
  for (const Case& c : cases) {
    const auto spec = ParsePosition(c.text);
    ASSERT_EQ(spec.has_value(), c.ok) << c.text;
    // Rejected cases set only text and ok; their other fields are zero and are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(spec->hasFrame, c.hasFrame) << c.text;
    EXPECT_EQ(spec->frame, c.frame) << c.text;
    EXPECT_EQ(spec->slot, c.slot) << c.text;
  }
}

// The bare "3" names slot 3 only when the second argument is false. A position with a frame must
// match the frame too: Exp-1/Slot-3 names frame 1 slot 3 but not frame 0, and MF/Slot-3 names
// frame 0.
TEST(PositionArgument, BareSlotNamesModulesOnlyOnOneFrame) {
  const PositionSpec bare = *ParsePosition("3");
  const PositionSpec named = *ParsePosition("Exp-1/Slot-3");
  EXPECT_TRUE(PositionNames(bare, false, 0, 3));
  EXPECT_FALSE(PositionNames(bare, true, 0, 3));
  EXPECT_FALSE(PositionNames(bare, false, 0, 4));
  EXPECT_TRUE(PositionNames(named, true, 1, 3));
  EXPECT_FALSE(PositionNames(named, true, 0, 3));
  EXPECT_TRUE(PositionNames(*ParsePosition("MF/Slot-3"), false, 0, 3));
}

}  // namespace
}  // namespace tavrel::cli
