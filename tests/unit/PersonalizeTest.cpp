#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "ScriptedPort.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/ParameterBlock.h"
#include "lodfile/Personalize.h"
#include "lodfile/S3Records.h"
#include "lodfile/StdioFile.h"

namespace tavrel {
namespace {

using test::PatternBytes;
using test::ReadWholeFile;
using test::S3Record;
using test::ScriptedPort;
using test::TempDir;
using test::WriteWholeFile;

constexpr std::uint32_t kBase = 0x4200000;
constexpr std::uint32_t kSerialB001234 = (1u << 27) | (31u << 22) | 1234u;
constexpr std::uint16_t kImageOptions = 0x1234;

const std::string kHeader =
    "MODEL_ID:4660\r\nNOMENCLATURE:Example Module\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
    "OPTION_BIT2:Two\r\nCREATE_DATE:06151999\r\nCREATE_TIME:143015\r\nFW_VERSION:2.15\r\n"
    "END_HEADER:\r\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start + 1));
  return lines;
}

std::uint32_t Get32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
         at[3];
}

class PersonalizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (hadTmp_) oldTmp_ = old;
    tmp_ = dir_.File("tmp");
    std::filesystem::create_directory(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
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

  // The source: the header, the image as 16-byte records, an end record.
  std::string Body() const {
    std::string body;
    for (std::size_t at = 0; at < image_.size(); at += 16)
      body += S3Record(kBase + std::uint32_t(at),
                       std::vector<std::uint8_t>(image_.begin() + long(at),
                                                 image_.begin() + long(at + 16)));
    return body + "S70504200000D6\n";
  }
  std::string Source(const std::string& body) {
    const std::string path = dir_.File("source.lod");
    WriteWholeFile(path, kHeader + body);
    return path;
  }
  std::string TempFiles() const { return test::TempDir::Listing(tmp_); }

  TempDir dir_;
  std::string tmp_;
  std::vector<std::uint8_t> image_;
  bool hadTmp_ = false;
  std::string oldTmp_;
};

TEST_F(PersonalizeTest, WritesSerialOptionsAndCheckWordAndCopiesTheRest) {
  for (int level : {0, 1, 3}) {
    SCOPED_TRACE(level);
    ScriptedPort port;
    const std::string body = Body();
    const std::string source = Source(body);
    std::string path;
    {
      TempFile personalized;
      ASSERT_TRUE(PersonalizeLodFile(kBase, level, source, personalized, 0x00A5, kSerialB001234))
          << port.Transcript();
      EXPECT_TRUE(port.Events().empty()) << port.Transcript();
      EXPECT_EQ(port.WaitCursorDepth(), 0);
      path = personalized.Path();
      EXPECT_EQ(std::filesystem::path(path).parent_path(), tmp_);
      EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 2), "QZ");

      // The header as WriteHeader writes the one read, then the body.
      const std::string text = ReadWholeFile(path);
      ASSERT_EQ(text.substr(0, kHeader.size()), kHeader);
      const auto outLines = Lines(text.substr(kHeader.size()));
      const auto inLines = Lines(body);
      ASSERT_EQ(outLines.size(), inLines.size());
      // Five records cover the 77-byte block; the rest is the source's.
      for (std::size_t i = 5; i < inLines.size(); ++i) EXPECT_EQ(outLines[i], inLines[i]) << i;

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
      EXPECT_EQ(check >> 16, 0u);
      EXPECT_EQ(((serial >> 16) + (serial & 0xFFFF) + option + check) & 0xFFFF, 0xFFFBu);
      for (std::size_t i = 0; i < 80; ++i) {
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

TEST_F(PersonalizeTest, FailuresLeaveNoTemporaryFile) {
  std::vector<std::uint8_t> big = PatternBytes(120);
  std::string notFitting;  // 120 + 120 bytes below the base, then more
  for (std::uint32_t at = kBase - 240; at < kBase + 120; at += 120)
    notFitting += S3Record(at, big);
  const std::string body = Body();
  struct Case {
    const char* name;
    std::string content;  // whole file
    std::vector<unsigned> codes;
  };
  const Case cases[] = {
      {"leading records do not fit", kHeader + notFitting + "S70504200000D6\n", {32793}},
      {"250-byte records", kHeader + S3Record(kBase, PatternBytes(250)) + "S70504200000D6\n",
       {32793}},
      {"S0 first",
       kHeader + "S0220000687474703A2F2F737265636F72642E736F75726365666F7267652E6E65742F1D\n" +
           body,
       {}},
      {"end of file in the block", kHeader + body.substr(0, 47 * 3), {}},
      {"not hexadecimal", kHeader + "S315042000000G" + body.substr(14), {}},
      {"bad header", "MODEL_ID :5\r\n" + kHeader + body, {184}},
      {"invalid header", "FILE_TYPE:LOAD\r\nEND_HEADER:\r\n" + body, {}},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    const std::string source = dir_.File("source.lod");
    WriteWholeFile(source, c.content);
    TempFile personalized;
    EXPECT_FALSE(PersonalizeLodFile(kBase, 1, source, personalized, 1, kSerialB001234)) << c.name;
    EXPECT_EQ(port.ErrorCodes(), c.codes) << c.name;
    EXPECT_FALSE(personalized.IsOpen());
    EXPECT_TRUE(personalized.Path().empty());
    EXPECT_EQ(TempFiles(), "") << c.name;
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
  EXPECT_EQ(port.Events()[0].detail, missing);

  port.ClearEvents();
  const std::string source = Source(Body());
  ::setenv("TMPDIR", dir_.File("no-such-folder").c_str(), 1);
  EXPECT_FALSE(PersonalizeLodFile(kBase, 1, source, personalized, 1, kSerialB001234));
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{178});
}

}  // namespace
}  // namespace tavrel
