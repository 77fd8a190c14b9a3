/*
 * Checks the hex helpers: digits map to 0 to 15 in either case, anything else to -1, and numbers
 * print as uppercase, zero-padded text.
 */
#include <gtest/gtest.h>

#include "lodfile/HexConversions.h"

namespace tavrel {
namespace {

TEST(HexConversions, DigitValues) {
  const struct {
    char c;
    int value;
  } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
               // Not digits: the old reading took them as c - '0'.
               {'G', -1}, {'g', -1}, {':', -1}, {'@', -1}, {' ', -1}, {'\0', -1}, {'\xFF', -1}};
  for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.value) << int(c.c);
}

TEST(HexConversions, PairsAndTexts) {
  EXPECT_EQ(HexPairValue("4d"), 0x4D);
  EXPECT_EQ(HexPairValue("FF"), 255);
  EXPECT_EQ(HexPairValue("1:"), -1);
  EXPECT_EQ(ByteToHex(0x0A), "0A");
  // 300 saturates to FF rather than keeping its low byte.
  EXPECT_EQ(ByteToHex(300), "FF");
  EXPECT_EQ(WordToHex(258), "0102");
  EXPECT_EQ(DwordToHex(0x4200000), "04200000");
  EXPECT_EQ(DwordToHex(0xDEADBEEF), "DEADBEEF");
}

}  // namespace
}  // namespace tavrel
