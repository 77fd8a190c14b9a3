/*
 * Checks how frame and slot numbers become position names and how packed serial numbers become
 * text. Frame 0 is "MF", a positive frame n is "Exp-n", and a negative frame prints as asterisks.
 * Both 0 and all ones give an empty serial text.
 */
#include <gtest/gtest.h>

#include "values/Position.h"
#include "values/SerialNumber.h"

namespace tavrel {
namespace {

TEST(PositionNames, FramesAndSlots) {
  EXPECT_EQ(FrameName(0), "MF");
  EXPECT_EQ(FrameName(1), "Exp-1");
  EXPECT_EQ(FrameName(12), "Exp-12");
  EXPECT_EQ(FrameName(-1), "******");
  EXPECT_EQ(SlotName(0, 3), "MF/Slot-3");
  EXPECT_EQ(SlotName(1, 12), "Exp-1/Slot-12");
}

TEST(SerialNumberText, LettersAndPadding) {
  struct Case {
    std::uint32_t value;
    const char* text;
  };
  const std::uint32_t b = 1u << 27, noSecond = 31u << 22, secondB = 1u << 22;
  const Case cases[] = {
      {0, ""},
      {0xFFFFFFFFu, ""},
      {b | noSecond | 1234, "B001234"},
      {(0u << 27) | secondB | 1234, "AB01234"},
      {(25u << 27) | noSecond | 4194303, "Z4194303"},
      {(3u << 27) | (3u << 22) | 1, "DD00001"},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialNumberToText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tavrel
