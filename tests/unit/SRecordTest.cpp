#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <memory>
#include <string>

#include "LodTestFiles.h"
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
      // The count leaves no room for the whole address (and the checksum);
      // the sums are right, so only the count refuses them.
      {"S304080400EF", -1},
      {"S3030804F0", -1},
      {"S30504200000D6", 3},  // an address without data is a record
      {"S704080400EF", -1},
      {"S8030804F0", -1},
      {"S804080400EF", 8},
      {"S90208F5", -1},
      {"S9030804F0", 9},
      {"S00200FD", -1},
      {"S0030000FC", 0},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckSRecord(c.line), c.type) << c.line;
}

// The check on a copy that ends where the line does, so that a read past
// its end shows under the address sanitizer.
int CheckExactCopy(const std::string& line) {
  const auto copy = std::make_unique<char[]>(line.size() + (line.empty() ? 1 : 0));
  std::copy(line.begin(), line.end(), copy.get());
  return CheckSRecord(std::string_view(copy.get(), line.size()));
}

// Records of every length, correct, in lower case, and with each character
// in turn changed to another digit or to a character that is no digit: the
// check must refuse every change, wherever it falls in the line.
TEST(CheckSRecord, EveryLengthAndEveryPosition) {
  const char notDigits[] = {'G', 'g', '@', '`', '/', ':', ' ', '\0', '\x80', '\xFF', 'S'};
  int wrong = 0;
  for (std::size_t dataBytes = 0; dataBytes <= 125; ++dataBytes) {
    std::string line = test::S3Record(0x4200000 + static_cast<std::uint32_t>(dataBytes),
                                      test::PatternBytes(dataBytes, unsigned(dataBytes)));
    line.pop_back();  // the LF
    wrong += CheckExactCopy(line) != 3;
    std::string lower = line;
    for (std::size_t i = 2; i < lower.size(); ++i) lower[i] = char(std::tolower(lower[i]));
    wrong += CheckExactCopy(lower) != 3;
    for (std::size_t at = 2; at < line.size(); ++at) {
      std::string changed = line;
      // Another digit: the sum changes by 1..15 times 1 or 16, never by 256.
      changed[at] = line[at] == 'F' ? '0' : line[at] == '9' ? 'A' : char(line[at] + 1);
      wrong += CheckExactCopy(changed) != -1;
      for (char c : notDigits) {
        changed[at] = c;
        wrong += CheckExactCopy(changed) != -1;
      }
    }
    EXPECT_EQ(wrong, 0) << "with " << dataBytes << " data bytes";
    if (wrong != 0) break;
  }
}

}  // namespace
}  // namespace tavrel
