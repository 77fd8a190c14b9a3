/*
 * Feeds small S-record bodies through CheckLodBody with a BodySummary attached, and checks what
 * the summary collects. That covers record and byte counts, the lowest address, the end of the
 * span, the end record's type and address, the image base, the parameter block and the address
 * stretches. Piece cuts a PatternBytes image into 16-byte S3 records at kBase + 16 n, so a body
 * can be reordered, given gaps or cut short. AddressStretches is also tested on its own: adding a
 * range merges it with the ranges it meets and returns the part already given.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "lodfile/AddressStretches.h"
#include "lodfile/BodySummary.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/StdioFile.h"

namespace tavrel {
namespace {

using test::PatternBytes;
using test::S3Record;

// The base address of the test images; Piece puts record n at kBase + 16 n, so piece 2 lands at
// 0x4200020.
constexpr std::uint32_t kBase = 0x4200000;

// The 16-byte piece n of an image made of PatternBytes.
std::string Piece(std::size_t n, const std::vector<std::uint8_t>& image) {
  const std::vector<std::uint8_t> bytes(image.begin() + static_cast<long>(16 * n),
                                        image.begin() + static_cast<long>(16 * n + 16));
  return S3Record(kBase + static_cast<std::uint32_t>(16 * n), bytes);
}

// A wrong check result fails the current test, but the summary is still returned so the caller can
// keep checking it.
BodySummary Summarize(const std::string& body, BodyCheck expected = BodyCheck::Sound) {
  BodySummary summary;
  UniqueFile file(test::OpenMemory(body));
  EXPECT_EQ(CheckLodBody(file.get(), &summary), expected);
  return summary;
}

TEST(BodySummary, SpanBytesAndEndRecord) {
  const auto image = PatternBytes(96);
  // Out of address order, and an S0 record that holds no image data.
  const std::string body = "S0030000FC\n" + Piece(2, image) + Piece(0, image) + Piece(1, image) +
                           S3Record(0x4300000, {}) + "S70504200000D6\n";
  const BodySummary s = Summarize(body);
  // All four S3 records count, the empty one too, but only the three pieces carry data, 48 bytes
  // in all.
  EXPECT_EQ(s.S3Records(), 4u);
  EXPECT_EQ(s.DataBytes(), 48u);
  EXPECT_EQ(s.LowestAddress(), kBase);
  // The end is one past the highest data byte, kBase + 48; the empty record at 0x4300000 does not
  // widen the span.
  EXPECT_EQ(s.EndAddress(), kBase + 48u);
  EXPECT_EQ(s.EndType(), 7);
  EXPECT_EQ(s.EndRecordAddress(), kBase);
  EXPECT_EQ(s.ImageBase(), kBase + 32u);  // the first S3 record's address
}

// The last byte of each record string is its checksum. The address field is 4, 3 and 2 bytes long
// for S7, S8 and S9.
TEST(BodySummary, EndRecordAddressOfEachType) {
  const struct {
    const char* record;
    int type;
    std::uint32_t address;
    BodyCheck check;
  } cases[] = {{"S70504200000D6", 7, kBase, BodyCheck::Sound},
               {"S8041234565F", 8, 0x123456, BodyCheck::Sound},
               {"S9031234B6", 9, 0x1234, BodyCheck::Sound},
               // Too short for an address: damaged, so it ends nothing.
               {"S901FE", -1, 0, BodyCheck::Damaged}};
  for (const auto& c : cases) {
    // Each end record follows one two-byte S3 record, so every body holds data before its end.
    const BodySummary s = Summarize(S3Record(kBase, {1, 2}) + c.record + "\n", c.check);
    EXPECT_EQ(s.EndType(), c.type) << c.record;
    EXPECT_EQ(s.EndRecordAddress(), c.address) << c.record;
  }
}

// The expected block is the first block.size() bytes of the image. In the cases, five pieces (80
// bytes) give a block and four pieces (64 bytes) do not. One record must start exactly at kBase.
TEST(BodySummary, ParameterBlockOnlyWhenEveryByteIsGiven) {
  const auto image = PatternBytes(96);
  BodySummary::Block block{};
  std::copy(image.begin(), image.begin() + static_cast<long>(block.size()), block.begin());
  const std::string end = "S9030000FC\n";
  struct Case {
    const char* name;
    std::string body;
    bool present;
  };
  const Case cases[] = {
      {"in order", Piece(0, image) + Piece(1, image) + Piece(2, image) + Piece(3, image) +
                       Piece(4, image) + end, true},
      {"after the first record in any order", Piece(0, image) + Piece(4, image) +
                                                  Piece(2, image) + Piece(3, image) +
                                                  Piece(1, image) + end, true},
      {"one record of 96 bytes", S3Record(kBase, image) + end, true},
      {"a gap", Piece(0, image) + Piece(1, image) + Piece(3, image) + Piece(4, image) + end,
       false},
      {"too short", Piece(0, image) + Piece(1, image) + Piece(2, image) + Piece(3, image) + end,
       false},
      {"first record above the base", Piece(1, image) + Piece(0, image) + Piece(2, image) +
                                          Piece(3, image) + Piece(4, image) + end, false},
  };
  for (const auto& c : cases) {
    const auto got = Summarize(c.body).ParameterBlock();
    EXPECT_EQ(got.has_value(), c.present) << c.name;
    // The blocks are compared only when both sides expect one, so a wrong presence is reported
    // once, by the check above.
    if (got && c.present) {
      EXPECT_EQ(*got, block) << c.name;
    }
  }
}

// Each address is written with uppercase hex, then again in lowercase. The type letter is set back
// to 'S', so only the digits change.
TEST(BodySummary, AddressDigitsInEitherCase) {
  for (std::uint32_t address : {0x9ABCDEF0u, 0x01234567u, 0xFEDCBA98u, 0x0u}) {
    std::string record = S3Record(address, {0x5A});
    std::string lower = record;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower[0] = 'S';
    for (const std::string& r : {record, lower}) {
      const BodySummary s = Summarize(r + "S9030000FC\n");
      EXPECT_EQ(s.LowestAddress(), address) << r;
      // There is one data byte, so the end is the address plus one, compared as a 64-bit value.
      EXPECT_EQ(s.EndAddress(), std::uint64_t{address} + 1) << r;
    }
  }
}

TEST(BodySummary, SpanBeyondThirtyTwoBits) {
  // Sixteen bytes from 0xFFFFFFF8 end at 0x100000008, past 32 bits, so EndAddress must be wider
  // than the address field.
  const BodySummary s = Summarize(S3Record(0xFFFFFFF8u, PatternBytes(16)) + "S9030000FC\n");
  EXPECT_EQ(s.LowestAddress(), 0xFFFFFFF8u);
  EXPECT_EQ(s.EndAddress(), 0x100000008ull);
}

// Stretches that meet become one; a part given twice is named, whichever
// way the new stretch meets the old ones.
TEST(AddressStretches, MergesWhatMeetsAndNamesWhatIsGivenTwice) {
  using S = AddressStretch;
  // lastGiven is the overlap that the final Add reports: adding {8,24} after {0,16} gives {8,16},
  // the part already present.
  struct Case {
    const char* name;
    std::vector<S> added;
    std::vector<S> list;
    std::optional<S> lastGiven;  // what the last Add returned
  };
  const Case cases[] = {
      {"one after another", {{0, 16}, {16, 32}, {32, 48}}, {{0, 48}}, std::nullopt},
      {"backwards", {{32, 48}, {16, 32}, {0, 16}}, {{0, 48}}, std::nullopt},
      {"a gap", {{0, 16}, {32, 48}}, {{0, 16}, {32, 48}}, std::nullopt},
      {"the gap filled", {{0, 16}, {32, 48}, {16, 32}}, {{0, 48}}, std::nullopt},
      {"the same again", {{0, 16}, {0, 16}}, {{0, 16}}, S{0, 16}},
      {"reaching into the one before", {{0, 16}, {8, 24}}, {{0, 24}}, S{8, 16}},
      {"reaching into the one after", {{16, 32}, {8, 24}}, {{8, 32}}, S{16, 24}},
      {"over two with a gap", {{0, 8}, {16, 24}, {4, 20}}, {{0, 24}}, S{4, 8}},
      {"inside a gap", {{0, 8}, {16, 24}, {10, 12}}, {{0, 8}, {10, 12}, {16, 24}}, std::nullopt},
      {"after a jump back, on again", {{0, 16}, {64, 80}, {16, 32}, {32, 48}},
       {{0, 48}, {64, 80}}, std::nullopt},
      {"on again into the next", {{0, 16}, {24, 40}, {16, 32}}, {{0, 40}}, S{24, 32}},
      {"empty", {{0, 16}, {8, 8}}, {{0, 16}}, std::nullopt},
  };
  for (const auto& c : cases) {
    AddressStretches set;
    std::optional<S> given;
    // Only the result of the last Add is kept, so the results of earlier calls are not checked.
    for (const S& s : c.added) given = set.Add(s.first, s.end);
    EXPECT_EQ(set.List(), c.list) << c.name;
    EXPECT_EQ(given, c.lastGiven) << c.name;
    // A copy goes on from where the original stands.
    AddressStretches copy = set;
    // A stretch far above every case's ranges overlaps nothing. Afterwards the copy holds one more
    // stretch than the original, so the original is left as it was.
    EXPECT_EQ(copy.Add(1000, 1016), std::nullopt) << c.name;
    EXPECT_EQ(copy.Count(), set.Count() + 1) << c.name;
  }
}

// Memory stays flat: a body of records that follow each other is one
// stretch, whatever its size.
TEST(BodySummary, ConsecutiveRecordsAreOneStretch) {
  // Five thousand contiguous 16-byte records end at kBase + 80000. The lone record at kBase +
  // 0x100000 lies well beyond that.
  std::string body;
  for (std::uint32_t i = 0; i < 5000; ++i) body += S3Record(kBase + 16 * i, PatternBytes(16, i));
  body += S3Record(kBase + 0x100000, PatternBytes(16));
  const BodySummary s = Summarize(body + "S9030000FC\n");
  // The contiguous records form one stretch of 80000 bytes, and the lone record forms a second.
  const std::vector<AddressStretch> expected = {{kBase, kBase + 16 * 5000},
                                                {kBase + 0x100000, kBase + 0x100010}};
  EXPECT_EQ(s.Stretches().List(), expected);
}

}  // namespace
}  // namespace tavrel
