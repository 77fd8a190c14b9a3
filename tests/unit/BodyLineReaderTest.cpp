#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "lodfile/BodyLineReader.h"
#include "platform/StdioFile.h"

namespace tavrel {
namespace {

// Reads text with the given block size and expects the lines a plain split
// at LF gives, each cut to 255 characters, then the tail without LF.
void ExpectPlainSplit(const std::string& text, std::size_t blockSize) {
  UniqueFile file(test::OpenMemory(text));
  BodyLineReader reader(file.get(), blockSize);
  BodyLineReader::Line line;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
    const std::string want = text.substr(start, lf - start);
    ASSERT_EQ(reader.Next(line), BodyLineReader::Result::Line) << "block " << blockSize;
    EXPECT_EQ(line.length, want.size()) << "block " << blockSize << " at " << start;
    EXPECT_EQ(line.overlong, want.size() > 255) << "block " << blockSize << " at " << start;
    EXPECT_TRUE(line.endsInLf);
    EXPECT_EQ(std::string(line.text), want.substr(0, 255)) << "block " << blockSize;
  }
  if (start < text.size()) {
    ASSERT_EQ(reader.Next(line), BodyLineReader::Result::Line);
    EXPECT_FALSE(line.endsInLf);
    EXPECT_EQ(std::string(line.text), text.substr(start, 255));
  }
  EXPECT_EQ(reader.Next(line), BodyLineReader::Result::End) << "block " << blockSize;
}

// Lines of every length from 0 to 300 cross the blocks at many offsets,
// with the reader's own block and with smaller ones; each must come out as
// a plain split gives it.
TEST(BodyLineReader, SplitsAcrossBlocksAndCutsOverlongLines) {
  std::string text;
  for (int round = 0; text.size() < 2 * BodyLineReader::kBlockSize + 5000; ++round) {
    for (std::size_t length = 0; length <= 300; length += 7 + round % 5) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) line += char('a' + (i + length) % 26);
      text += line + "\n";
    }
  }
  text += "tail without LF";
  for (std::size_t blockSize : {BodyLineReader::kBlockSize, std::size_t{4096}, std::size_t{256},
                                std::size_t{255}, std::size_t{7}, std::size_t{1}})
    ExpectPlainSplit(text, blockSize);
}

// A record line or an overlong line whose LF falls just before, on or just
// after the end of the reader's first block.
TEST(BodyLineReader, LinesAtTheEndOfABlock) {
  const std::size_t block = BodyLineReader::kBlockSize;
  const std::string filler(39, 'f');
  for (std::size_t lastLength : {std::size_t{46}, std::size_t{255}, std::size_t{256},
                                 std::size_t{300}, block + 10}) {
    for (int shift = -2; shift <= 2; ++shift) {
      std::string text;
      // The last line's LF lands at block - 1 + shift.
      const std::size_t lfAt = static_cast<std::size_t>(static_cast<long>(block) - 1 + shift);
      const std::size_t lastStart = lfAt > lastLength ? lfAt - lastLength : 0;
      while (text.size() + filler.size() + 1 <= lastStart) text += filler + "\n";
      text += std::string(lastStart - text.size(), 'p');  // the start of the last line
      text += std::string(lastLength, 'x') + "\n" + "S9030000FC\n";
      SCOPED_TRACE("last line " + std::to_string(lastLength) + ", shift " + std::to_string(shift));
      ExpectPlainSplit(text, block);
    }
  }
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
