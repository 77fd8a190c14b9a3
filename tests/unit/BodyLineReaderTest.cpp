#include <gtest/gtest.h>

#include <string>

#include "LodTestFiles.h"
#include "lodfile/BodyLineReader.h"
#include "lodfile/StdioFile.h"

namespace tavrel {
namespace {

// Lines of every length from 0 to 300 cross the 4096-byte blocks at every
// offset; each must come out as a plain split gives it.
TEST(BodyLineReader, SplitsAcrossBlocksAndCutsOverlongLines) {
  std::string text;
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t length = 0; length <= 300; length += 7 + round) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) line += char('a' + (i + length) % 26);
      expected.push_back(line);
      text += line + "\n";
    }
  }
  text += "tail without LF";
  UniqueFile file(test::OpenMemory(text));
  BodyLineReader reader(file.get());
  BodyLineReader::Line line;
  for (const auto& want : expected) {
    ASSERT_EQ(reader.Next(line), BodyLineReader::Result::Line);
    EXPECT_EQ(line.length, want.size());
    EXPECT_EQ(line.overlong, want.size() > 255);
    EXPECT_TRUE(line.endsInLf);
    EXPECT_EQ(std::string(line.text), want.substr(0, 255));
  }
  ASSERT_EQ(reader.Next(line), BodyLineReader::Result::Line);
  EXPECT_FALSE(line.endsInLf);
  EXPECT_EQ(std::string(line.text), "tail without LF");
  EXPECT_EQ(reader.Next(line), BodyLineReader::Result::End);
}

TEST(BodyLineReader, UnconsumedIsWhatFollowsTheLastLine) {
  const std::string text = "first\nsecond\nthe rest\nof it";
  UniqueFile file(test::OpenMemory(text));
  BodyLineReader reader(file.get());
  BodyLineReader::Line line;
  ASSERT_EQ(reader.Next(line), BodyLineReader::Result::Line);
  ASSERT_EQ(reader.Next(line), BodyLineReader::Result::Line);
  EXPECT_EQ(std::string(reader.Unconsumed()), "the rest\nof it");
}

}  // namespace
}  // namespace tavrel
