#include <gtest/gtest.h>

#include "lodfile/SRecord.h"

namespace tavrel {
namespace {

TEST(CheckSRecord, Lines) {
  const struct {
    const char* line;
    int type;
  } cases[] = {
      // Written by srec_cat.
      {"S32504200000010203010203010203010203010203010203010203010203010203010203010277", 3},
      {"S0220000687474703A2F2F737265636F72642E736F75726365666F7267652E6E65742F1D", 0},
      {"S70504200000D6", 7},
      {"S804000000FB", 8},
      {"S9030000FC", 9},
      {"S70504200000d6", 7},  // lower-case digits
      // Types the modules do not take.
      {"S5030008F4", -1},
      {"S1137AF00A0A0D0000000000000000000000000061", -1},
      {"S20504200000D6", -1},
      {"S40504200000D6", -1},
      {"S60504200000D6", -1},
      // Damaged.
      {"S70504200000D7", -1},   // checksum
      {"S70604200000D6", -1},   // count does not match the length
      {"S70504200000D6\r", -1}, // a CR LF line end
      {"S7050420000D6", -1},
      {"S705041@0000D6", -1},   // "1@" passed as 0x20 when any character was a digit
      {"S7:504200000D6", -1},
      {"S70504200000G6", -1},
      {"SX0504200000D6", -1},
      {"s70504200000D6", -1},
      {"S903", -1},
      {"S9", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckSRecord(c.line), c.type) << c.line;
}

}  // namespace
}  // namespace tavrel
