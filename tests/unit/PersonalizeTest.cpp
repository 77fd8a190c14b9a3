/*
 * Checks PersonalizeLodFile, which copies a load file into a new temporary file and rewrites the
 * parameter block at the image base. The new block holds a serial number, an option word and a
 * check word. The fixture builds a 400-byte pattern image as 16-byte S3 records at kBase behind a
 * fixed header. It also points TMPDIR at a private folder, so each test can see whether a
 * temporary file remains. Successful runs are compared record by record with the source, and
 * address by address, through ImageOf, with Expected. Failing runs are checked by the codes the
 * ScriptedPort collects, a closed TempFile without a path and an empty temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "ScriptedPort.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/Personalize.h"
#include "lodfile/S3Records.h"
#include "lodfile/SRecord.h"
#include "platform/StdioFile.h"
#include "values/ParameterBlock.h"

namespace tavrel {
namespace {

using test::PatternBytes;
using test::ReadWholeFile;
using test::S3Record;
using test::ScriptedPort;
using test::TempDir;
using test::WriteWholeFile;

// Every test image starts at this base, and PersonalizeLodFile is given the same base; images
// placed elsewhere are refused.
constexpr std::uint32_t kBase = 0x4200000;
// The serial expected in each personalised block, built from shifted fields; its 32 bits are read
// back big-endian and compared whole.
constexpr std::uint32_t kSerialB001234 = (1u << 27) | (31u << 22) | 1234u;
// Planted in the source's option word, so level 0, which keeps it, can be told apart from levels
// that write the option they are given.
constexpr std::uint16_t kImageOptions = 0x1234;

// Header lines end in CRLF and close with END_HEADER; a successful run must reproduce the header
// byte for byte.
const std::string kHeader =
    "MODEL_ID:4660\r\nNOMENCLATURE:Example Module\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
    "OPTION_BIT2:Two\r\nCREATE_DATE:06151999\r\nCREATE_TIME:143015\r\nFW_VERSION:2.15\r\n"
    "END_HEADER:\r\n";

// Splits after each newline and keeps it on its line; text after the last newline is dropped,
// which the bodies built here never have.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start + 1));
  return lines;
}

// Reads four bytes as a big-endian value; Put32 writes in the same byte order.
std::uint32_t Get32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
         at[3];
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (24 - 8 * i));
}

// The S7 end record that closes every body built here.
const std::string kEnd = "S70504200000D6\n";

// Every data byte of a body by its address; a byte written twice fails.
std::map<std::uint32_t, std::uint8_t> ImageOf(const std::string& body) {
  std::map<std::uint32_t, std::uint8_t> image;
  for (const std::string& line : Lines(body)) {
    // Drops the newline. The last two hex digits are the record's checksum, so data runs from
    // offset 12 up to them.
    const std::string record = line.substr(0, line.size() - 1);
    EXPECT_GE(CheckSRecord(record), 0) << record;
    if (record.compare(0, 2, "S3") != 0) continue;
    // Characters 4 to 11 of an S3 record hold its four-byte address, after the type and the byte
    // count.
    std::uint32_t address = std::uint32_t(std::stoul(record.substr(4, 8), nullptr, 16));
    // at + 2 < size stops before the checksum, one byte per address.
    for (std::size_t at = 12; at + 2 < record.size(); at += 2, ++address)
      EXPECT_TRUE(image.emplace(address, std::uint8_t(std::stoul(record.substr(at, 2), nullptr, 16)))
                      .second)
          << "twice: " << address;
  }
  return image;
}

class PersonalizeTest : public ::testing::Test {
 protected:
  // Saves TMPDIR and points it at a folder inside the test directory, so the temporary file lands
  // where TempFiles can list it; TearDown restores or unsets it.
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (hadTmp_) oldTmp_ = old;
    tmp_ = dir_.File("tmp");
    std::filesystem::create_directory(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    // 400 pattern bytes, 25 records of 16, with kImageOptions stored big-endian in the option
    // word.
    image_ = PatternBytes(400);
    image_[ParameterBlockLayout::kOptionWord] = kImageOptions >> 8;
    image_[ParameterBlockLayout::kOptionWord + 1] = kImageOptions & 0xFF;
  }
  void TearDown() override {
    if (hadTmp_)
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  // The image as 16-byte records from base on.
  std::vector<std::string> Records(std::uint32_t base = kBase) const {
    std::vector<std::string> records;
    // 400 bytes divide into 25 whole records, so no slice reaches past the image's end.
    for (std::size_t at = 0; at < image_.size(); at += 16)
      records.push_back(S3Record(base + std::uint32_t(at),
                                 std::vector<std::uint8_t>(image_.begin() + long(at),
                                                           image_.begin() + long(at + 16))));
    return records;
  }
  // The source: the header, the image as 16-byte records, an end record.
  std::string Body() const { return ImageAt(kBase); }
  // The same body as Body, but placed at another base for the base-mismatch cases.
  std::string ImageAt(std::uint32_t base) const {
    std::string body;
    for (const auto& record : Records(base)) body += record;
    return body + kEnd;
  }
  // The image with the parameter block as personalised at level 1.
  std::map<std::uint32_t, std::uint8_t> Expected(std::uint16_t option) const {
    using L = ParameterBlockLayout;
    // Patches the three fields into a copy of the image. The check word comes from
    // ParameterCheckWord, so this compares placement; the first test checks the formula by its
    // sum.
    std::vector<std::uint8_t> bytes = image_;
    Put32(bytes.data() + L::kSerialNumber, kSerialB001234);
    bytes[L::kOptionWord] = std::uint8_t(option >> 8);
    bytes[L::kOptionWord + 1] = std::uint8_t(option);
    Put32(bytes.data() + L::kCheckWord, ParameterCheckWord(kSerialB001234, option));
    std::map<std::uint32_t, std::uint8_t> image;
    for (std::size_t i = 0; i < bytes.size(); ++i) image[kBase + std::uint32_t(i)] = bytes[i];
    return image;
  }
  std::string Source(const std::string& body) {
    // Each call writes header and body to the same source.lod, replacing earlier content.
    const std::string path = dir_.File("source.lod");
    WriteWholeFile(path, kHeader + body);
    return path;
  }
  // An empty listing of the private temporary folder means no temporary file remains.
  std::string TempFiles() const { return test::TempDir::Listing(tmp_); }

  // hadTmp_ and oldTmp_ hold the caller's TMPDIR so that TearDown can put it back.
  TempDir dir_;
  std::string tmp_;
  std::vector<std::uint8_t> image_;
  bool hadTmp_ = false;
  std::string oldTmp_;
};

TEST_F(PersonalizeTest, WritesSerialOptionsAndCheckWordAndCopiesTheRest) {
  // Level 0 keeps the image's option word; levels 1 and 3 write 0x00A5.
  for (int level : {0, 1, 3}) {
    SCOPED_TRACE(level);
    ScriptedPort port;
    const std::string body = Body();
    const std::string source = Source(body);
    std::string path;
    {
      // The TempFile owns the output; leaving this scope must delete it, which is checked after
      // the scope.
      TempFile personalized;
      ASSERT_TRUE(PersonalizeLodFile(kBase, level, source, personalized, 0x00A5, kSerialB001234))
          << port.Transcript();
      EXPECT_TRUE(port.Events().empty()) << port.Transcript();
      EXPECT_EQ(port.WaitCursorDepth(), 0);
      path = personalized.Path();
      EXPECT_EQ(std::filesystem::path(path).parent_path(), tmp_);
      // The output is placed in TMPDIR under a name beginning with QZ.
      EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 2), "QZ");

      // The header as WriteHeader writes the one read, then the body.
      const std::string text = ReadWholeFile(path);
      ASSERT_EQ(text.substr(0, kHeader.size()), kHeader);
      const auto outLines = Lines(text.substr(kHeader.size()));
      const auto inLines = Lines(body);
      ASSERT_EQ(outLines.size(), inLines.size());
      // Five records cover the 77-byte block; the rest is the source's.
      for (std::size_t i = 5; i < inLines.size(); ++i) EXPECT_EQ(outLines[i], inLines[i]) << i;

      // The first five output records are parsed together: 5 * 16 = 80 bytes from kBase.
      std::string leading;
      for (std::size_t i = 0; i < 5; ++i) leading += outLines[i];
      std::uint8_t bytes[80] = {};
      std::uint32_t first = 0;
      std::size_t count = 0;
      ASSERT_TRUE(ParseS3Records(leading.data(), leading.size(), first, count, bytes, 80));
      EXPECT_EQ(first, kBase);
      ASSERT_EQ(count, 80u);
      using L = ParameterBlockLayout;
      const std::uint32_t serial = Get32(bytes + L::kSerialNumber);
      const std::uint32_t check = Get32(bytes + L::kCheckWord);
      const unsigned option = unsigned(bytes[L::kOptionWord]) << 8 | bytes[L::kOptionWord + 1];
      EXPECT_EQ(serial, kSerialB001234);
      EXPECT_EQ(option, level == 0 ? kImageOptions : 0x00A5u);
      // The check word keeps its upper 16 bits zero.
      EXPECT_EQ(check >> 16, 0u);
      // The 16-bit sum of the serial's halves, the option and the check word must be 0xFFFB. For
      // serial 0x0FC004D2 and option 0x00A5, 0x0FC0 + 0x04D2 + 0x00A5 = 0x1537, so the check word
      // is 0xEAC4.
      EXPECT_EQ(((serial >> 16) + (serial & 0xFFFF) + option + check) & 0xFFFF, 0xFFFBu);
      for (std::size_t i = 0; i < 80; ++i) {
        // Only the bytes from the serial number to the end of the check word, and the two option
        // bytes, may differ from the source image.
        const bool patched = (i >= L::kSerialNumber && i < L::kCheckWord + 4) ||
                             i == L::kOptionWord || i == L::kOptionWord + 1;
        if (!patched) {
          EXPECT_EQ(bytes[i], image_[i]) << i;
        }
      }

      // The result is a sound image.
      UniqueFile file = OpenFile(path, "rb");
      CFileHeader header;
      ASSERT_TRUE(header.ReadHeader(file.get()));
      EXPECT_EQ(header.GetOptionString(2), "Two");
      EXPECT_TRUE(ValidateLodBody(file.get()));
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "deleted with its owner";
  }
}

TEST_F(PersonalizeTest, FailuresShowTheirMessageAndLeaveNoTemporaryFile) {
  // Three 120-byte records, at kBase - 240, kBase - 120 and kBase; the loop stops once at reaches
  // kBase + 120.
  std::vector<std::uint8_t> big = PatternBytes(120);
  std::string belowBase;  // 120 + 120 bytes below the base, then more
  for (std::uint32_t at = kBase - 240; at < kBase + 120; at += 120)
    belowBase += S3Record(at, big);
  const std::vector<std::string> records = Records();
  auto join = [](const std::vector<std::string>& lines, std::size_t from = 0) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) text += lines[i];
    return text;
  };
  const std::string rest = join(records, 5) + kEnd;
  // A record's checksum off by one: the record's text is otherwise sound.
  auto damaged = [&records, &join](std::size_t index) {
    std::vector<std::string> lines = records;
    std::string& line = lines[index];
    // The line ends in a newline, so size() - 2 is the checksum's last digit; swapping 0 and 1
    // moves its value by one.
    char& last = line[line.size() - 2];
    last = last == '0' ? '1' : '0';
    return join(lines) + kEnd;
  };
  const std::string body = join(records) + kEnd;
  struct Case {
    const char* name;
    std::string content;  // whole file
    std::vector<unsigned> codes;
  };
  // A 16-byte record line is 47 characters: S3, two count digits, eight address digits, 32 data
  // digits, two checksum digits and a newline. So 47 * 3 cuts the body after three of the block's
  // five records, and 47 * 12 + 20 stops inside the thirteenth. The past-the-buffer case leaves
  // out records 15 and 16 and puts a record at kBase + 0xF8 after the first four. kBase + 0x4C is
  // byte 76, the block's last.
  const Case cases[] = {
      {"damaged first record", kHeader + damaged(0), {185}},
      {"damaged tenth record", kHeader + damaged(9), {185}},
      {"not hexadecimal", kHeader + "S315042000000G" + body.substr(14), {185}},
      {"truncated in the block", kHeader + body.substr(0, 47 * 3), {185}},
      {"truncated after the block", kHeader + join(records).substr(0, 47 * 12 + 20), {185}},
      {"no end record", kHeader + join(records), {185}},
      {"S3 record without an address", kHeader + "S302AB52\n" + body, {185}},
      {"data below the image base", kHeader + belowBase + kEnd, {188}},
      {"image for a higher base", kHeader + ImageAt(kBase + 0x10000), {188}},
      {"image for a lower base", kHeader + ImageAt(kBase - 0x40), {188}},
      {"end record before the block", kHeader + join({records[0], records[1]}) + kEnd, {188}},
      {"a gap after the block",
       kHeader + join({records[0], records[1], records[2], records[6], records[3], records[4],
                       records[5]}) +
           join(records, 7) + kEnd,
       {188}},
      {"250-byte records", kHeader + S3Record(kBase, PatternBytes(250)) + kEnd, {185}},
      {"record past the buffer",
       kHeader + join({records[0], records[1], records[2], records[3]}) +
           S3Record(kBase + 0xF8, PatternBytes(16)) +
           join({records.begin() + 4, records.begin() + 15}) + join(records, 17) + kEnd,
       {32793}},
      // A module burns in order: these would write over the new block.
      {"later record over the serial number",
       kHeader + join(records) + S3Record(kBase + 0x36, {1, 2, 3, 4}) + kEnd, {185}},
      {"later record reaching into the block from below",
       kHeader + join(records) + S3Record(kBase - 8, PatternBytes(9)) + kEnd, {185}},
      {"later record over the block's last byte",
       kHeader + join(records) + S3Record(kBase + 0x4C, {7}) + kEnd, {185}},
      {"bad header", "MODEL_ID :5\r\n" + kHeader + body, {184}},
      {"invalid header", "FILE_TYPE:LOAD\r\nEND_HEADER:\r\n" + body, {184}},
      {"header without its end", kHeader.substr(0, kHeader.size() - 13), {184}},
      // Read as it stands, but a NUL cannot be written back into a header.
      {"option description with a NUL",
       std::string("MODEL_ID:4660\r\nNOMENCLATURE:A\r\nFILE_TYPE:LOAD\r\nOPTION_BIT0:A\0B\r\n"
                   "END_HEADER:\r\n",
                   77) +
           body,
       {190}},
      // A name cut short at its NUL would be another name: not even read.
      {"nomenclature with a NUL",
       std::string("MODEL_ID:4660\r\nNOMENCLATURE:A\0B\r\nFILE_TYPE:LOAD\r\nEND_HEADER:\r\n", 62) +
           body,
       {184}},
  };
  // Each case starts with a fresh port, a fresh TempFile and the same source path rewritten.
  for (const auto& c : cases) {
    ScriptedPort port;
    const std::string source = dir_.File("source.lod");
    WriteWholeFile(source, c.content);
    TempFile personalized;
    // Level 1 with option 1; every case must fail before an output file survives.
    EXPECT_FALSE(PersonalizeLodFile(kBase, 1, source, personalized, 1, kSerialB001234)) << c.name;
    EXPECT_EQ(port.ErrorCodes(), c.codes) << c.name << "\n" << port.Transcript();
    EXPECT_EQ(port.WaitCursorDepth(), 0);
    EXPECT_FALSE(personalized.IsOpen());
    EXPECT_TRUE(personalized.Path().empty());
    EXPECT_EQ(TempFiles(), "") << c.name;
  }
}

TEST_F(PersonalizeTest, LaterRecordsOutsideTheBlockAreKept) {
  // Right after the image and right before the base: neither touches the
  // block, nor gives an address twice.
  const std::string extra = S3Record(kBase + 0x190, {1, 2}) + S3Record(kBase - 4, {3, 4, 5, 6});
  std::string records;
  for (const auto& record : Records()) records += record;
  ScriptedPort port;
  const std::string source = Source(records + extra + kEnd);
  TempFile personalized;
  ASSERT_TRUE(PersonalizeLodFile(kBase, 1, source, personalized, 1, kSerialB001234))
      << port.Transcript();
  const std::string text = ReadWholeFile(personalized.Path());
  // The extra records and the end record must close the output exactly as written. kBase + 0x190
  // is 400 bytes on, one past the image, and four bytes at kBase - 4 end right below the base.
  EXPECT_EQ(text.substr(text.size() - extra.size() - kEnd.size()), extra + kEnd);
}

TEST_F(PersonalizeTest, NotAtTheImageBaseIsExplained) {
  ScriptedPort port;
  const std::string source = Source(ImageAt(kBase + 0x10000));
  TempFile personalized;
  EXPECT_FALSE(PersonalizeLodFile(kBase, 1, source, personalized, 1, kSerialB001234));
  // A base mismatch shows one message and nothing else.
  ASSERT_EQ(port.Events().size(), 1u);
  EXPECT_EQ(port.Events()[0].text,
            "The firmware image does not start at the instrument's image base.  The firmware "
            "will not be loaded.");
}

// The leading records in any address order, and S0 records among them,
// give the same personalised image.
TEST_F(PersonalizeTest, PlacesTheLeadingRecordsByTheirAddresses) {
  const std::vector<std::string> records = Records();
  const std::string s0 = "S0220000687474703A2F2F737265636F72642E736F75726365666F7267652E6E65742F1D\n";
  // Starts with the optional prefix line, then the records in the given order, then every
  // remaining record in index order from order.size() on, then the end record.
  auto body = [&records](const std::vector<std::size_t>& order, const std::string& before) {
    std::string text = before;
    for (std::size_t i : order) text += records[i];
    for (std::size_t i = order.size(); i < records.size(); ++i) text += records[i];
    return text + kEnd;
  };
  struct Case {
    const char* name;
    std::string body;
    std::size_t copiedFrom;  // first source line copied unchanged
  };
  const Case cases[] = {
      {"in order", body({0, 1, 2, 3, 4}, ""), 5},
      {"S0 first", body({0, 1, 2, 3, 4}, s0), 6},
      {"out of order", body({2, 0, 4, 1, 3}, ""), 5},
      {"last block byte first", body({4, 3, 2, 1, 0}, s0), 6},
      {"one record of the block late", body({0, 1, 2, 5, 3, 4}, ""), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort port;
    const std::string source = Source(c.body);
    TempFile personalized;
    ASSERT_TRUE(PersonalizeLodFile(kBase, 1, source, personalized, 0x00A5, kSerialB001234))
        << port.Transcript();
    EXPECT_TRUE(port.Events().empty()) << port.Transcript();
    const std::string text = ReadWholeFile(personalized.Path());
    ASSERT_EQ(text.substr(0, kHeader.size()), kHeader);
    const std::string outBody = text.substr(kHeader.size());
    // S0 records are not carried into the output.
    EXPECT_EQ(outBody.find("S0"), std::string::npos);
    // The block's records are written afresh from the base, the rest as read.
    const auto inLines = Lines(c.body);
    const std::string copied = [&] {
      std::string t;
      for (std::size_t i = c.copiedFrom; i < inLines.size(); ++i) t += inLines[i];
      return t;
    }();
    ASSERT_GE(outBody.size(), copied.size());
    EXPECT_EQ(outBody.substr(outBody.size() - copied.size()), copied);
    // Whatever the input order, every address gets its byte exactly once and the block holds the
    // new fields.
    EXPECT_EQ(ImageOf(outBody), Expected(0x00A5)) << outBody;
  }
}

TEST_F(PersonalizeTest, TakesAFileWrittenBySrecCat) {
  const std::string binary = dir_.File("image.bin");
  WriteWholeFile(binary, std::string(image_.begin(), image_.end()));
  const std::string records = dir_.File("image.s3");
  std::string output;
  char base[16];
  // The offset and the start address are given to srec_cat as hexadecimal with a 0x prefix.
  std::snprintf(base, sizeof base, "0x%X", kBase);
  // The S0 header record is srec_cat's default; the count record is left
  // out (modules refuse S5).
  ASSERT_EQ(test::RunCommand("srec_cat '" + binary + "' -binary -offset " + base + " -o '" +
                                 records + "' -address-length=4 -disable=data-count " +
                                 "-execution-start-address=" + base,
                             output),
            0)
      << output;
  const std::string body = ReadWholeFile(records);
  ASSERT_EQ(body.substr(0, 2), "S0");
  ScriptedPort port;
  const std::string source = Source(body);
  TempFile personalized;
  // Level 3, which writes the given option like level 1.
  ASSERT_TRUE(PersonalizeLodFile(kBase, 3, source, personalized, 0x00A5, kSerialB001234))
      << port.Transcript();
  const std::string text = ReadWholeFile(personalized.Path());
  EXPECT_EQ(ImageOf(text.substr(kHeader.size())), Expected(0x00A5));
  UniqueFile file = OpenFile(personalized.Path(), "rb");
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  EXPECT_TRUE(ValidateLodBody(file.get())) << port.Transcript();
}

// Neither a FIFO without a writer nor an endless device is read: both are
// refused at once with their path.
TEST_F(PersonalizeTest, OnlyARegularFileIsPersonalized) {
  const std::string fifo = dir_.File("fifo.lod");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO, an endless device and a folder each give one error 187 whose detail is the path, and
  // leave no temporary file.
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir_.Path()}) {
    ScriptedPort port;
    TempFile personalized;
    EXPECT_FALSE(PersonalizeLodFile(kBase, 1, path, personalized, 1, kSerialB001234));
    ASSERT_EQ(port.Events().size(), 1u) << path;
    EXPECT_EQ(port.Events()[0].kind, "ErrorText");
    EXPECT_EQ(port.Events()[0].code, 187u);
    EXPECT_EQ(port.Events()[0].text, "This is not a regular file.");
    EXPECT_EQ(port.Events()[0].detail, path);
    EXPECT_EQ(TempFiles(), "");
  }
}

TEST_F(PersonalizeTest, MissingSourceAndNoTemporaryFolder) {
  ScriptedPort port;
  TempFile personalized;
  const std::string missing = dir_.File("missing.lod");
  EXPECT_FALSE(PersonalizeLodFile(kBase, 1, missing, personalized, 1, kSerialB001234));
  ASSERT_EQ(port.Events().size(), 1u);
  EXPECT_EQ(port.Events()[0].kind, "ErrorText");
  EXPECT_EQ(port.Events()[0].code, 151u);
  // The detail is the path, then the system's error text on the next line.
  EXPECT_EQ(port.Events()[0].detail, missing + "\nNo such file or directory");

  port.ClearEvents();
  const std::string source = Source(Body());
  ::setenv("TMPDIR", dir_.File("no-such-folder").c_str(), 1);
  EXPECT_FALSE(PersonalizeLodFile(kBase, 1, source, personalized, 1, kSerialB001234));
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{178});
}

}  // namespace
}  // namespace tavrel
