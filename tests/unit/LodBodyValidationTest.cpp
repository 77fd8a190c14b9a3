#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "ScriptedPort.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/StdioFile.h"

namespace tavrel {
namespace {

using test::OpenMemory;
using test::PatternBytes;
using test::RunCommand;
using test::S3Record;
using test::ScriptedPort;
using test::TempDir;

const std::string kS7 = "S70504200000D6\n";
const std::string kS9 = "S9030000FC\n";
const std::string kS0 = "S0220000687474703A2F2F737265636F72642E736F75726365666F7267652E6E65742F1D\n";

std::string Records(std::size_t count, std::uint32_t address = 0x4200000) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += S3Record(address + static_cast<std::uint32_t>(16 * i), PatternBytes(16, unsigned(i)));
  return text;
}

std::vector<unsigned> Validate(const std::string& body, bool& valid) {
  ScriptedPort port;
  UniqueFile file(OpenMemory(body));
  valid = ValidateLodBody(file.get());
  return port.ErrorCodes();
}

TEST(ValidateLodBody, BodiesAndTheirMessages) {
  std::string crlf = Records(3) + kS7;
  for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
    crlf.insert(at, "\r");
  std::string garbage = Records(2);
  garbage[20] = '@';
  struct Case {
    const char* name;
    std::string body;
    bool valid;
  };
  const Case cases[] = {
      {"records and an end record", Records(3) + kS7, true},
      {"S0 first", kS0 + Records(3) + kS9, true},
      {"records after the end record", Records(2) + kS9 + Records(2), true},
      {"characters after the last LF", Records(2) + kS7 + "S3 anything", true},
      {"S8 end", Records(1) + "S804000000FB\n", true},
      {"many blocks", Records(2000) + kS7, true},
      {"CR LF line ends", crlf, false},
      {"no end record", Records(3), false},
      {"two end records", Records(1) + kS7 + Records(1) + kS9, false},
      {"end record without LF", Records(3) + "S70504200000D6", false},
      {"S1 record", Records(1) + "S1137AF00A0A0D0000000000000000000000000061\n" + kS9, false},
      {"S5 count record", Records(1) + "S5030001FB\n" + kS9, false},
      {"empty line", Records(1) + "\n" + kS9, false},
      {"not hexadecimal", garbage + kS9, false},
      {"bad checksum", Records(1) + "S70504200000D7\n", false},
      {"empty body", "", false},
      // 121 data bytes make a correct 256-character record; the line holds 255.
      {"overlong record", S3Record(0x4200000, PatternBytes(121)) + kS7, false},
      {"longest record", S3Record(0x4200000, PatternBytes(120)) + kS7, true},
      // 1394 records of 47 characters end 18 characters before the reader's
      // 64 KiB block does: the next line crosses into the second block.
      {"longest record across the block end",
       Records(1394) + S3Record(0x4200000, PatternBytes(120)) + kS7, true},
      {"overlong line across the block end",
       Records(1394) + S3Record(0x4200000, PatternBytes(121)) + kS7, false},
      {"damage deep in a large body", Records(1500) + "S3garbage\n" + Records(10) + kS7, false},
  };
  for (const auto& c : cases) {
    bool valid = false;
    const auto codes = Validate(c.body, valid);
    EXPECT_EQ(valid, c.valid) << c.name;
    EXPECT_EQ(codes, c.valid ? std::vector<unsigned>{} : std::vector<unsigned>{185}) << c.name;
  }
}

TEST(ValidateLodBody, ReadFailureShows170) {
  TempDir dir;
  ScriptedPort port;
  UniqueFile directory = OpenFile(dir.Path(), "rb");
  ASSERT_TRUE(directory);
  EXPECT_FALSE(ValidateLodBody(directory.get()));
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{170});
}

TEST(ValidateLodBody, AcceptsABodyWrittenBySrecCat) {
  TempDir dir;
  const std::string body = dir.File("body.s3");
  std::string output;
  // S0, S3 records, one S7; the count record is left out (modules refuse S5).
  ASSERT_EQ(RunCommand("srec_cat -generate 0x4200000 0x4230000 -repeat-data 0x12 0x34 0x56 "
                       "-o '" + body + "' -address-length=4 -disable=data-count "
                       "-execution-start-address=0x4200000",
                       output),
            0)
      << output;
  // After a header, as the loader reads it.
  const std::string lod = dir.File("image.lod");
  test::WriteWholeFile(lod, "MODEL_ID:5\r\nNOMENCLATURE:X\r\nFILE_TYPE:LOAD\r\nEND_HEADER:\r\n" +
                                test::ReadWholeFile(body));
  ScriptedPort port;
  UniqueFile file = OpenFile(lod, "rb");
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  EXPECT_TRUE(ValidateLodBody(file.get())) << port.Transcript();
  EXPECT_TRUE(port.Events().empty());
}

}  // namespace
}  // namespace tavrel
