/*
 * Checks that WriteS3Records writes a byte buffer as S3 records, sixteen data bytes per record at
 * rising addresses, and fails on a write error. Also checks that ParseS3Records reads such text
 * back into a caller's area. It reports the first address and how many bytes from the area's start
 * are known without a gap, and refuses records that fall outside the area. WriteToText and Lines
 * turn the written records into strings for these checks. The srec tools cross-check the output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "lodfile/S3Records.h"
#include "lodfile/SRecord.h"
#include "platform/StdioFile.h"

namespace tavrel {
namespace {

using test::ReadWholeFile;
using test::RunCommand;
using test::TempDir;

// Gives byte i the value (i*37+11) mod 256, so the first bytes are 11, 48 and 85. Neighbouring
// bytes differ, so a shifted or missing byte shows.
std::vector<std::uint8_t> Pattern(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

// Writes to an anonymous temporary file, rewinds it, and reads it back whole.
std::string WriteToText(const std::vector<std::uint8_t>& bytes, std::uint32_t address) {
  UniqueFile file(std::tmpfile());
  EXPECT_TRUE(WriteS3Records(file.get(), bytes.data(), bytes.size(), address));
  std::rewind(file.get());
  std::string text;
  char buffer[512];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  // start reaches the text's size only when the text ends in an LF. Otherwise a trailing part line
  // would be dropped silently.
  EXPECT_EQ(start, text.size()) << "every record ends in a LF";
  return lines;
}

TEST(WriteS3Records, SixteenBytesPerRecordFromTheAddress) {
  // 80 bytes make five full records, at 0x4200000 and then every 0x10 bytes.
  const auto lines = Lines(WriteToText(Pattern(80), 0x4200000));
  ASSERT_EQ(lines.size(), 5u);
  const char* addresses[] = {"04200000", "04200010", "04200020", "04200030", "04200040"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The count 0x15 is 21: four address bytes, sixteen data bytes and the checksum.
    EXPECT_EQ(lines[i].substr(0, 4), "S315");
    EXPECT_EQ(lines[i].substr(4, 8), addresses[i]);
    EXPECT_EQ(CheckSRecord(lines[i]), 3) << lines[i];
  }

  const auto shortLast = Lines(WriteToText(Pattern(20), 0x4200000));
  ASSERT_EQ(shortLast.size(), 2u);
  EXPECT_EQ(shortLast[0].substr(0, 4), "S315");
  // The second record holds the four bytes that are left, so its count is 4+4+1 = 9, at address
  // 0x4200010.
  EXPECT_EQ(shortLast[1].substr(0, 12), "S30904200010");
  // Writing no bytes produces no record at all.
  EXPECT_TRUE(Lines(WriteToText({}, 0)).empty());
}

TEST(WriteS3Records, ReportsAFailedWrite) {
  // /dev/null is opened for reading only, so every write into it fails.
  UniqueFile readOnly(std::fopen("/dev/null", "rb"));
  const auto bytes = Pattern(40);
  EXPECT_FALSE(WriteS3Records(readOnly.get(), bytes.data(), bytes.size(), 0));
}

TEST(WriteS3Records, SrecordToolsReadTheSameBytesBack) {
  TempDir dir;
  const std::string records = dir.File("image.s3");
  const std::string binary = dir.File("image.bin");
  const auto bytes = Pattern(1000);
  {
    UniqueFile file = OpenFile(records, "wb");
    ASSERT_TRUE(WriteS3Records(file.get(), bytes.data(), bytes.size(), 0x4200000));
    ASSERT_TRUE(CloseFile(file));
  }
  std::string output;
  ASSERT_EQ(RunCommand("srec_info '" + records + "'", output), 0) << output;
  // 1000 bytes from 0x4200000 end at 0x4200000+999 = 0x42003E7.
  EXPECT_NE(output.find("04200000 - 042003E7"), std::string::npos) << output;

  // The offset moves the data back to 0, so the binary file starts with the first byte written.
  ASSERT_EQ(RunCommand("srec_cat '" + records + "' -offset -0x4200000 -o '" + binary +
                           "' -binary",
                       output),
            0)
      << output;
  const std::string back = ReadWholeFile(binary);
  EXPECT_EQ(back, std::string(bytes.begin(), bytes.end()));
}

TEST(ParseS3Records, ReadsBackWhatWasWritten) {
  const auto bytes = Pattern(77);
  const std::string text = WriteToText(bytes, 0x4200000);
  std::uint8_t image[256] = {};
  std::uint32_t first = 0;
  std::size_t count = 0;
  // The area is larger than needed. first takes the lowest address and count takes the 77 bytes
  // written.
  ASSERT_TRUE(ParseS3Records(text.data(), text.size(), first, count, image, sizeof image));
  EXPECT_EQ(first, 0x4200000u);
  ASSERT_EQ(count, 77u);
  EXPECT_EQ(std::vector<std::uint8_t>(image, image + 77), bytes);
}

TEST(ParseS3Records, EndsAtS8AndRefusesOtherTypes) {
  std::uint8_t image[16] = {};
  std::uint32_t first = 0x1234;
  std::size_t count = 99;
  // The S8 record ends the parse, so the S3 record after it is never read.
  const std::string s8 = "S804000000FB\nS30904200000AABBCCDDEE\n";
  EXPECT_TRUE(ParseS3Records(s8.data(), s8.size(), first, count, image, sizeof image));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(first, 0x1234u);  // no first address set

  const std::string s7 = "S70504200000D6\n";
  // An S7 record is refused instead of ending the parse.
  EXPECT_FALSE(ParseS3Records(s7.data(), s7.size(), first, count, image, sizeof image));
  const std::string garbage = "S30904200000AAGBCCDDEE\n";
  // 'G' is not a hex digit, so the whole parse fails.
  EXPECT_FALSE(ParseS3Records(garbage.data(), garbage.size(), first, count, image, sizeof image));

  // Shorter than one record's head: nothing to convert.
  EXPECT_TRUE(ParseS3Records("S3090420", 8, first, count, image, sizeof image));
  // 8 characters are fewer than the 12-character head (S3, the count and eight address digits), so
  // nothing is converted.
  EXPECT_EQ(count, 0u);
}

TEST(ParseS3Records, RefusesAddressesOutsideTheCallersArea) {
  // Guard bytes after a 16-byte area show any write past it.
  std::uint8_t area[32];
  std::uint32_t first = 0;
  std::size_t count = 0;
  auto parse = [&](const std::string& text) {
    // The guard pattern is refilled before each parse, so any write past the area shows up in this
    // case.
    std::fill(std::begin(area), std::end(area), 0xEE);
    // The size passed is 16, so the second half of the array is guard bytes.
    return ParseS3Records(text.data(), text.size(), first, count, area, 16);
  };
  const std::string ascending = WriteToText(Pattern(32), 0x100);
  // The first record (0x100 to 0x10F) fits, and the second does not. count keeps the 16 bytes that
  // fit, and nothing lands in the guard.
  EXPECT_FALSE(parse(ascending));  // 32 bytes do not fit 16
  EXPECT_EQ(count, 16u);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(area[i], 0xEE) << i;

  // The first record sets the first address to 0x110. The later record at 0x100 lies below it and
  // is refused.
  const std::string below = WriteToText(Pattern(16), 0x110) + WriteToText(Pattern(16), 0x100);
  EXPECT_FALSE(parse(below));
  for (int i = 16; i < 32; ++i) EXPECT_EQ(area[i], 0xEE) << i;

  // 0xFFFFFFFC plus 8 bytes passes the top of the 32-bit address space. The parse refuses it
  // instead of wrapping round to 0.
  const std::string wraps = WriteToText(Pattern(8), 0xFFFFFFFC);
  EXPECT_FALSE(parse(wraps));
  EXPECT_TRUE(parse(WriteToText(Pattern(16), 0x100)));
  EXPECT_EQ(count, 16u);
}

TEST(ParseS3Records, CutRecordGivesTheBytesWhollyInside) {
  const std::string text = WriteToText(Pattern(16), 0x4200000);
  std::uint8_t image[16] = {};
  std::uint32_t first = 0;
  std::size_t count = 0;
  // Head, five bytes and one digit of the sixth: a byte counts only when a
  // character follows its two digits.
  ASSERT_TRUE(ParseS3Records(text.data(), 12 + 11, first, count, image, sizeof image));
  EXPECT_EQ(count, 5u);
  // With one character less, the fifth byte's second digit is the last character, so only four
  // bytes count.
  ASSERT_TRUE(ParseS3Records(text.data(), 12 + 10, first, count, image, sizeof image));
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(image, image + 4), std::vector<std::uint8_t>(Pattern(4)));
}

// The count says how far image[0] on is known: bytes written twice, or
// after a gap, must not pass for the bytes between.
TEST(ParseS3Records, CountsOnlyTheStretchKnownWithoutAGap) {
  const std::string first = WriteToText(Pattern(16), 0x4200000);
  const std::string after = WriteToText(Pattern(16), 0x4200010);
  const std::string beyond = WriteToText(Pattern(16), 0x4200030);
  struct Case {
    const char* name;
    std::string text;
    std::size_t count;
  };
  // The first text covers offsets 0 to 15, after covers 16 to 31, and beyond covers 48 to 63.
  // After a gap, count stops at the gap until the missing stretch arrives, and 32 to 47 stay
  // unknown. The record at 0x4200008 covers offsets up to 23, so 24 bytes are known.
  const Case cases[] = {
      {"in order", first + after, 32},
      {"the first record twice", first + first, 16},
      {"the first record six times", first + first + first + first + first + first, 16},
      {"a gap", first + beyond, 16},
      {"a gap, then the record before it", first + beyond + after, 32},
      {"overlapping by half", first + WriteToText(Pattern(16), 0x4200008), 24},
  };
  for (const Case& c : cases) {
    // 80 bytes hold the record at 0x4200030, which ends at offset 64.
    std::uint8_t image[80] = {};
    std::uint32_t address = 0;
    std::size_t count = 0;
    ASSERT_TRUE(ParseS3Records(c.text.data(), c.text.size(), address, count, image, sizeof image)) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
  }
}

}  // namespace
}  // namespace tavrel
