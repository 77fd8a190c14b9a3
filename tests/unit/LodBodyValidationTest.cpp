/*
 * Tests ValidateLodBody, which reads an S-record body from an open stream and, on a fault, reports
 * error 185 with the file line and a reason. Bodies are built with S3Record and PatternBytes and
 * read from memory through OpenMemory. A ScriptedPort collects the error codes and the transcript.
 * The cases cover end records, line ends, record types, checksums, repeated addresses, line length
 * and the 64 KiB read block. Further tests cover line numbering after a header, a failed read and
 * a body written by srec_cat.
 */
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

// An S7 end record and an S9 end record, each with its checksum and LF.
const std::string kS7 = "S70504200000D6\n";
const std::string kS9 = "S9030000FC\n";
// A ready-made S0 record; only its place in each body matters to the cases.
const std::string kS0 = "S0220000687474703A2F2F737265636F72642E736F75726365666F7267652E6E65742F1D\n";

// Makes count 16-byte S3 records at consecutive addresses, each seeded differently so the records
// differ. Records(3) covers 0x04200000-0x0420002F.
std::string Records(std::size_t count, std::uint32_t address = 0x4200000) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += S3Record(address + static_cast<std::uint32_t>(16 * i), PatternBytes(16, unsigned(i)));
  return text;
}

// The port is created before the stream is read so it catches every report. detail receives the
// whole transcript when a pointer is given.
std::vector<unsigned> Validate(const std::string& body, bool& valid, std::string* detail = nullptr) {
  ScriptedPort port;
  UniqueFile file(OpenMemory(body));
  valid = ValidateLodBody(file.get());
  if (detail != nullptr) *detail = port.Transcript();
  return port.ErrorCodes();
}

// Each body with the line 185 names and a part of the reason beside it.
TEST(ValidateLodBody, BodiesAndTheirMessages) {
  // A CR goes in before each LF, and the search steps two past it, over the CR and the LF, so the
  // same LF is not found again.
  std::string crlf = Records(3) + kS7;
  for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
    crlf.insert(at, "\r");
  // Index 20 falls inside the first record's data, so the '@' is reported in column 21.
  std::string garbage = Records(2);
  garbage[20] = '@';
  struct Case {
    const char* name;
    std::string body;
    bool valid;
    std::string where;  // "Line N: " and a part of the reason
  };
  // Records out of address order pass as long as no address repeats. Two joined images fail at the
  // second image's first data record, which reuses 0x04200000, not at its S0.
  const Case cases[] = {
      {"records and an end record", Records(3) + kS7, true, ""},
      {"S0 first", kS0 + Records(3) + kS9, true, ""},
      {"S0 after the end record", Records(2) + kS9 + kS0, true, ""},
      {"S8 end", Records(1) + "S804000000FB\n", true, ""},
      {"many blocks", Records(2000) + kS7, true, ""},
      {"records out of address order", Records(2, 0x4200020) + Records(2) + kS7, true, ""},
      {"records after the end record", Records(2) + kS9 + Records(2, 0x4300000), false,
       "Line 4: data after the end record in line 3"},
      {"a Ctrl-Z after the last LF", Records(2) + kS7 + "\x1A", true, ""},
      {"characters after the last LF", Records(2) + kS7 + "S3 anything", false,
       "Line 4: the last line has no line end"},
      {"CR LF line ends", crlf, false, "Line 1: a CR LF line end"},
      {"no end record", Records(3), false, "Line 3: no end record (S7, S8 or S9)"},
      {"two end records", Records(1) + kS7 + Records(1, 0x4300000) + kS9, false,
       "Line 3: data after the end record in line 2"},
      {"a second end record", Records(1) + kS7 + kS9, false,
       "Line 3: a second end record (the first is in line 2)"},
      {"end record without LF", Records(3) + "S70504200000D6", false,
       "Line 4: the end record has no line end"},
      {"S1 record", Records(1) + "S1137AF00A0A0D0000000000000000000000000061\n" + kS9, false,
       "Line 2: an S1 record (16-bit address)"},
      {"S5 count record", Records(1) + "S5030001FB\n" + kS9, false,
       "Line 2: an S5 count record, which modules refuse (srec_cat writes it unless given "
       "-disable=data-count)"},
      {"Intel HEX", ":10010000214601360121470136007EFE09D2190140\n", false,
       "Line 1: an Intel HEX record, not an S-record: convert it with srec_cat or objcopy -O srec"},
      {"empty line", Records(1) + "\n" + kS9, false, "Line 2: a blank line"},
      {"not hexadecimal", garbage + kS9, false, "Line 1: the character '@' in column 21"},
      {"bad checksum", Records(1) + "S70504200000D7\n", false,
       "Line 2: a wrong record checksum: the record says D7, its bytes give D6"},
      {"empty body", "", false, "Line 1: no records: the body is empty"},
      {"binary", std::string("\x7F" "ELF\x01\x02\x01\0\0\n", 10) + kS7, false,
       "Line 1: binary data, not S-record text"},
      {"address given twice", Records(3) + Records(1, 0x4200010) + kS7, false,
       "Line 4: this record gives the addresses 0x04200010-0x0420001F, which an earlier record "
       "gave"},
      {"one byte given twice", Records(1) + S3Record(0x420000F, {1}) + kS7, false,
       "Line 2: this record gives the address 0x0420000F"},
      {"two images joined", Records(2) + kS7 + kS0 + Records(2) + kS7, false,
       "Line 5: this record gives the addresses 0x04200000-0x0420000F"},
      // 121 data bytes make a correct 256-character record; the line holds 255.
      {"overlong record", S3Record(0x4200000, PatternBytes(121)) + kS7, false,
       "Line 1: a line of 256 characters"},
      {"longest record", S3Record(0x4200000, PatternBytes(120)) + kS7, true, ""},
      // 1394 records of 47 characters end 18 characters before the reader's
      // 64 KiB block does: the next line crosses into the second block.
      {"longest record across the block end",
       Records(1394) + S3Record(0x4300000, PatternBytes(120)) + kS7, true, ""},
      {"overlong line across the block end",
       Records(1394) + S3Record(0x4300000, PatternBytes(121)) + kS7, false, "Line 1395: a line of"},
      {"damage deep in a large body",
       Records(1500) + "S3garbage\n" + Records(10, 0x4300000) + kS7, false,
       "Line 1501: a count field that is not hexadecimal"},
  };
  for (const auto& c : cases) {
    bool valid = false;
    std::string said;
    const auto codes = Validate(c.body, valid, &said);
    EXPECT_EQ(valid, c.valid) << c.name;
    // A valid body reports nothing; an invalid one reports code 185 exactly once.
    EXPECT_EQ(codes, c.valid ? std::vector<unsigned>{} : std::vector<unsigned>{185}) << c.name;
    if (!c.valid) {
      EXPECT_NE(said.find(c.where), std::string::npos) << c.name << "\n" << said;
    }
  }
}

// Lines are those of the file: the header's come first.
TEST(ValidateLodBody, LinesCountFromTheFileStart) {
  const std::string header = "MODEL_ID:5\r\nNOMENCLATURE:X\r\nFILE_TYPE:LOAD\r\nEND_HEADER:\r\n";
  const std::string lod = header + Records(2) + "S3garbage\n" + kS7;
  ScriptedPort port;
  UniqueFile file(OpenMemory(lod));
  CFileHeader read;
  // The header is read first so the stream stands after END_HEADER, as it would for the loader.
  ASSERT_TRUE(read.ReadHeader(file.get()));
  EXPECT_FALSE(ValidateLodBody(file.get()));
  EXPECT_NE(port.Transcript().find("Line 7: "), std::string::npos) << port.Transcript();
}

// A directory opens as a stream but reading from it fails, which gives error 170 instead of 185.
TEST(ValidateLodBody, ReadFailureShows170) {
  TempDir dir;
  ScriptedPort port;
  UniqueFile directory = OpenFile(dir.Path(), "rb");
  ASSERT_TRUE(directory);
  EXPECT_FALSE(ValidateLodBody(directory.get()));
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{170});
}

// Needs the srec_cat tool on the path. RunCommand returns its exit status, and the collected
// output is printed if the command fails.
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
  // The transcript is printed only on failure, so that a refusal shows its reason.
  EXPECT_TRUE(ValidateLodBody(file.get())) << port.Transcript();
  EXPECT_TRUE(port.Events().empty());
}

}  // namespace
}  // namespace tavrel
