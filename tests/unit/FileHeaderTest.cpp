/*
 * Tests CFileHeader: writing a header as KEY:value lines ending in END_HEADER, reading it back,
 * refusing bad lines and values, the scrambled serial number, FitNomenclature and
 * ReadFirmwareHeader. Written writes a header to an anonymous temp file and returns the bytes, and
 * Read parses text from memory under a ScriptedPort of its own, which collects the codes shown.
 * Many tests feed Written's output back through Read, so a value passes only if it survives the
 * round trip. ReadHeader shows its refusals itself, while Read returns a result and reason and
 * shows nothing.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "LodTestFiles.h"
#include "ScriptedPort.h"
#include "lodfile/FileHeader.h"
#include "lodfile/HeaderSerialScrambling.h"
#include "platform/Folders.h"
#include "platform/StdioFile.h"

namespace tavrel {
namespace {

using test::OpenMemory;
using test::ScriptedPort;
using test::TempDir;
using test::WriteWholeFile;

// Reads the file back byte by byte after a rewind, so CR LF line ends stay exactly as written.
std::string Written(const CFileHeader& header) {
  UniqueFile file(std::tmpfile());
  EXPECT_TRUE(header.WriteHeader(file.get()));
  std::rewind(file.get());
  std::string text;
  for (int c; (c = std::fgetc(file.get())) != EOF;) text += static_cast<char>(c);
  return text;
}

// Reads a header from text; the codes of the messages shown go to codes.
bool Read(const std::string& text, CFileHeader& header, std::vector<unsigned>& codes) {
  // The port lives only for this call, so codes holds just the messages shown by this read.
  ScriptedPort port;
  UniqueFile file(OpenMemory(text));
  const bool ok = header.ReadHeader(file.get());
  codes = port.ErrorCodes();
  return ok;
}

// Sets option bits 0 and 3 only, and a null burn file, which is written as BURN_FILE:NONE.
CFileHeader ExampleLoadHeader() {
  CFileHeader header;
  header.SetModelID(4660);
  header.SetNomenclature("Example Module");
  header.SetBurnFile(nullptr);
  header.SetFileType(LOD_FILE);
  header.SetOptionString(0, "First option");
  header.SetOptionString(3, "Fourth option");
  header.SetDateTime("06151999", "143015");
  header.SetVersion(2, 15);
  return header;
}

// Burn files are first compared for being null and then by content; all 16 option slots are
// compared.
void ExpectSameFields(const CFileHeader& a, const CFileHeader& b) {
  EXPECT_EQ(a.GetModelID(), b.GetModelID());
  EXPECT_STREQ(a.GetNomenclature(), b.GetNomenclature());
  EXPECT_EQ(a.GetBurnFile() == nullptr, b.GetBurnFile() == nullptr);
  if (a.GetBurnFile() && b.GetBurnFile()) {
    EXPECT_STREQ(a.GetBurnFile(), b.GetBurnFile());
  }
  EXPECT_EQ(a.GetFileType(), b.GetFileType());
  EXPECT_STREQ(a.GetCreateDate(), b.GetCreateDate());
  EXPECT_STREQ(a.GetCreateTime(), b.GetCreateTime());
  EXPECT_STREQ(a.GetVersion(), b.GetVersion());
  EXPECT_STREQ(a.GetSerialNumber(), b.GetSerialNumber());
  EXPECT_EQ(a.GetVersionMajor(), b.GetVersionMajor());
  EXPECT_EQ(a.GetVersionMinor(), b.GetVersionMinor());
  for (int n = 0; n < 16; ++n) EXPECT_EQ(a.GetOptionString(n), b.GetOptionString(n)) << n;
}

// A fresh header has 16 empty option slots and empty date and serial strings, and is not valid
// because it has no model ID, nomenclature or file type.
TEST(CFileHeader, NewHeaderIsEmpty) {
  CFileHeader header;
  EXPECT_EQ(header.GetModelID(), 0u);
  EXPECT_EQ(header.GetNomenclature(), nullptr);
  EXPECT_EQ(header.GetBurnFile(), nullptr);
  EXPECT_EQ(header.GetFileType(), UNKNOWN_FILE);
  EXPECT_STREQ(header.GetCreateDate(), "");
  EXPECT_STREQ(header.GetSerialNumber(), "");
  EXPECT_EQ(header.GetOptionCount(), 16);
  EXPECT_FALSE(header.HasOptionStrings());
  EXPECT_FALSE(header.IsValid());
}

// Exact bytes: CR LF endings and a fixed key order; only non-empty option bits are written, no
// SERIAL_NUM appears for an empty serial, and the version is written as major.minor.
TEST(CFileHeader, WritesTheLoadHeaderExactly) {
  EXPECT_EQ(Written(ExampleLoadHeader()),
            "MODEL_ID:4660\r\n"
            "NOMENCLATURE:Example Module\r\n"
            "BURN_FILE:NONE\r\n"
            "FILE_TYPE:LOAD\r\n"
            "OPTION_BIT0:First option\r\n"
            "OPTION_BIT3:Fourth option\r\n"
            "CREATE_DATE:06151999\r\n"
            "CREATE_TIME:143015\r\n"
            "FW_VERSION:2.15\r\n"
            "END_HEADER:\r\n");
}

TEST(CFileHeader, RoundTripsEveryFileType) {
  struct Case {
    FileType type;
    const char* serial;
    const char* burnFile;
    bool withOptions;
  };
  const Case cases[] = {{LOD_FILE, "", nullptr, true},
                        {LOD_FILE, "", nullptr, false},
                        {ARCHIVE_FILE, "B001234", nullptr, false},
                        {BURN_FILE, "AB01234", "KESTREL.BRN", false},
                        {LOD_FILE, "A12", "", true}};
  // The line appended after the header stands for body text, which reading must leave untouched;
  // archive and burn cases carry a serial number.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CFileHeader header = ExampleLoadHeader();
    header.SetFileType(c.type);
    header.SetSerialNumber(c.serial);
    header.SetBurnFile(c.burnFile);
    if (!c.withOptions) {
      header.SetOptionString(0, "");
      header.SetOptionString(3, "");
    }
    header.SetOptionString(15, c.withOptions ? "Last bit" : "");
    const std::string text = Written(header) + "S70504200000D6\n";
    CFileHeader back;
    std::vector<unsigned> codes;
    ASSERT_TRUE(Read(text, back, codes)) << text;
    EXPECT_TRUE(codes.empty());
    // An empty burn file is written as NONE and read back as null, so the expected header is
    // changed to match.
    if (c.burnFile != nullptr && *c.burnFile == '\0') header.SetBurnFile(nullptr);  // NONE
    ExpectSameFields(header, back);
  }
}

// OPTION_BIT lines are written only for LOAD images, yet the strings stay in the header.
TEST(CFileHeader, OptionLinesOnlyForLoadImages) {
  CFileHeader header = ExampleLoadHeader();
  header.SetFileType(ARCHIVE_FILE);
  header.SetSerialNumber("B001234");
  const std::string text = Written(header);
  EXPECT_EQ(text.find("OPTION_BIT"), std::string::npos) << text;
  EXPECT_TRUE(header.HasOptionStrings());
}

// Each serial character becomes two hexadecimal digits, so "A12" gives 6; the value lies between
// "SERIAL_NUM:" (11 characters) and the CR.
TEST(CFileHeader, SerialNumberIsScrambledTwoDigitsPerCharacter) {
  CFileHeader header = ExampleLoadHeader();
  header.SetSerialNumber("A12");
  const std::string text = Written(header);
  const std::size_t at = text.find("SERIAL_NUM:");
  ASSERT_NE(at, std::string::npos);
  const std::string value = text.substr(at + 11, text.find('\r', at) - at - 11);
  ASSERT_EQ(value.size(), 6u);
  EXPECT_NE(value, "413132");  // not the plain character codes
  EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(UnscrambleSerialNumber(value), "A12");

  // Read in either letter case; odd or foreign digits are refused.
  std::string lower = value;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(UnscrambleSerialNumber(lower), "A12");
  // Dropping the first digit leaves an odd count, which is refused, and so are the non-hex digits
  // "ZZ".
  EXPECT_FALSE(UnscrambleSerialNumber(value.substr(1)));
  EXPECT_FALSE(UnscrambleSerialNumber("ZZ"));

  // An empty serial writes no line at all, and a serial longer than 10 characters is cut to 10.
  header.SetSerialNumber("");
  EXPECT_EQ(Written(header).find("SERIAL_NUM"), std::string::npos);
  header.SetSerialNumber("ABCDEFGHIJKLMN");
  EXPECT_STREQ(header.GetSerialNumber(), "ABCDEFGHIJ");
}

// After ReadHeader, the next byte read is the first body byte, and the position is that byte's
// offset plus one.
TEST(CFileHeader, LeavesTheFileAtTheFirstBodyByte) {
  const std::string text = "MODEL_ID:5\nNOMENCLATURE:X\nFILE_TYPE:LOAD\nEND_HEADER:\nS3body";
  UniqueFile file(OpenMemory(text));
  ScriptedPort port;
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  EXPECT_EQ(std::fgetc(file.get()), 'S');
  EXPECT_EQ(std::ftell(file.get()), static_cast<long>(text.find("S3body")) + 1);
}

TEST(CFileHeader, HeaderLinesAndTheirMessages) {
  const std::string kHead = "MODEL_ID:5\nNOMENCLATURE:X\nFILE_TYPE:LOAD\n";
  // 117 characters, so "NOMENCLATURE:" plus k130 makes a line of 130 characters.
  const std::string k130(130 - 13, 'n');
  struct Case {
    std::string text;
    bool result;
    std::vector<unsigned> codes;
  };
  // Content refusals show 184; an empty line, an early end of file or a missing required field
  // gives false with no message. Limits: 30 digits before the version point pass and 31 fail,
  // CREATE_DATE takes 10 characters, CREATE_TIME takes 8 and SERIAL_NUM takes 20 digits. An empty
  // key or END_HEADER in any case ends the header, and a CR-only line is refused with 184, unlike
  // the empty LF line.
  const Case cases[] = {
      {kHead + "end_header:\n", true, {}},
      {kHead + "END_HEADER:anything\n", true, {}},
      {kHead + ":\n", true, {}},
      {kHead + ":whatever\n", true, {}},
      {kHead + "\nEND_HEADER:\n", false, {}},      // empty line
      {kHead, false, {}},                          // end of file
      {kHead + "END_HEADER", true, {}},            // last line without LF
      {"", false, {}},
      {"MODEL_ID :5\n" + kHead + "END_HEADER:\n", false, {184}},
      {kHead + "COLOR:red\nEND_HEADER:\n", false, {184}},
      {kHead + "NOMENCLATURE:   \nEND_HEADER:\n", false, {184}},
      {kHead + "NOMENCLATURE\nEND_HEADER:\n", false, {184}},  // no colon: empty value
      {kHead + "FILE_TYPE:BOOT\nEND_HEADER:\n", false, {184}},
      {kHead + "OPTION_BIT16:x\nEND_HEADER:\n", false, {184}},
      {kHead + "OPTION_BIT-1:x\nEND_HEADER:\n", false, {184}},
      {kHead + "FW_VERSION:3\nEND_HEADER:\n", false, {184}},
      {kHead + "FW_VERSION:" + std::string(31, '1') + ".2\nEND_HEADER:\n", false, {184}},
      {kHead + "FW_VERSION:" + std::string(30, '1') + ".2\nEND_HEADER:\n", true, {}},
      // The version is kept up to a NUL: its point must come before it.
      {kHead + std::string("FW_VERSION:1\0.2\nEND_HEADER:\n", 28), false, {184}},
      {kHead + std::string("FW_VERSION:1O1\0N\0.5\nEND_HEADER:\n", 32), false, {184}},
      {kHead + std::string("FW_VERSION:1.2\0x\nEND_HEADER:\n", 29), true, {}},
      {kHead + "CREATE_DATE:12345678901\nEND_HEADER:\n", false, {184}},
      {kHead + "CREATE_DATE:1234567890\nEND_HEADER:\n", true, {}},
      {kHead + "CREATE_TIME:123456789\nEND_HEADER:\n", false, {184}},
      {kHead + "SERIAL_NUM:" + std::string(22, 'A') + "\nEND_HEADER:\n", false, {184}},
      {kHead + "SERIAL_NUM:" + std::string(20, 'A') + "\nEND_HEADER:\n", true, {}},
      {kHead + "SERIAL_NUM:ABC\nEND_HEADER:\n", false, {184}},
      {kHead + "SERIAL_NUM:AG\nEND_HEADER:\n", false, {184}},
      {"NOMENCLATURE:X\nFILE_TYPE:LOAD\nEND_HEADER:\n", false, {}},  // no model ID
      {"MODEL_ID:0\nNOMENCLATURE:X\nFILE_TYPE:LOAD\nEND_HEADER:\n", false, {}},
      {"MODEL_ID:5\nFILE_TYPE:LOAD\nEND_HEADER:\n", false, {}},  // no nomenclature
      {"MODEL_ID:5\nNOMENCLATURE:X\nEND_HEADER:\n", false, {}},  // no file type
      {"MODEL_ID:5\nNOMENCLATURE:X\nFILE_TYPE:archive\nEND_HEADER:\n", false, {}},
      {"MODEL_ID:5\r\nNOMENCLATURE:X\r\nFILE_TYPE:LOAD\r\n\r\nEND_HEADER:\r\n", false, {184}},
      {"MODEL_ID:5\r\nNOMENCLATURE:X\r\nFILE_TYPE:LOAD\r\nEND_HEADER:\r\n", true, {}},
      // 125 characters and the LF fit one line; at 126 the LF is a line of
      // its own, which is empty.
      {kHead + "NOMENCLATURE:" + std::string(112, 'n') + "\nEND_HEADER:\n", true, {}},
      {kHead + "NOMENCLATURE:" + std::string(113, 'n') + "\nEND_HEADER:\n", false, {}},
      // 130 characters: a 126-character line, then "nnnn" without a colon.
      {kHead + "NOMENCLATURE:" + k130 + "\nEND_HEADER:\n", false, {184}},
  };
  // A fresh header for each case, since values from an earlier read would otherwise remain.
  for (const auto& c : cases) {
    CFileHeader header;
    std::vector<unsigned> codes;
    EXPECT_EQ(Read(c.text, header, codes), c.result) << c.text;
    EXPECT_EQ(codes, c.codes) << c.text;
  }
}

// What 184 says beside its text, and why a header that ends without one is
// not valid: the line and the reason, the file's own text escaped.
TEST(CFileHeader, RefusalsSayTheLineAndWhy) {
  // Read returns Failed with Failure() holding code 184 and a detail, or Invalid with
  // InvalidReason(); the detail quotes the file's text with control characters escaped.
  const std::string kHead = "MODEL_ID:5\nNOMENCLATURE:X\nFILE_TYPE:LOAD\n";
  struct Case {
    const char* name;
    std::string text;
    std::string detail;   // beside message 184; empty: none shown
    std::string invalid;  // InvalidReason(); empty: not asked
  };
  const Case cases[] = {
      {"a file of NULs", std::string(4096, '\0'), "Line 1: a NUL byte: this is no text header", ""},
      {"a NUL inside NOMENCLATURE", std::string("MODEL_ID:5\nNOMENCLATURE:XQV\0evil\n", 33),
       "Line 2: NOMENCLATURE holds a NUL byte", ""},
      {"a NUL inside BURN_FILE", kHead + std::string("BURN_FILE:A\0B\n", 14),
       "Line 4: BURN_FILE holds a NUL byte", ""},
      {"a line of 20 MB", "MODEL_ID:5\nNOMENCLATURE:" + std::string(20 << 20, 'n') + "\n",
       "Line 2 holds more than 125 characters, and the rest: \"" + std::string(40, 'n') +
           "...\" has no colon",
       ""},
      {"unknown key with an ESC", kHead + "CO\x1BLOR:red\n", "Line 4: unknown key \"CO\\x1BLOR\"", ""},
      {"a line without a colon", kHead + "NOMENCLATURE\n", "Line 4: \"NOMENCLATURE\" has no colon", ""},
      {"an empty value", kHead + "CREATE_DATE:  \n", "Line 4: CREATE_DATE has no value", ""},
      {"file type", kHead + "FILE_TYPE:BOOT\n",
       "Line 4: FILE_TYPE \"BOOT\" is none of LOAD, ARCHIVE and BURN", ""},
      {"version without a point", kHead + "FW_VERSION:3\n", "Line 4: FW_VERSION \"3\" has no point", ""},
      {"option bit 16", kHead + "OPTION_BIT16:x\n", "Line 4: OPTION_BIT16 names no bit from 0 to 15", ""},
      {"serial number digits", kHead + "SERIAL_NUM:AG\n",
       "Line 4: SERIAL_NUM is not pairs of hexadecimal digits", ""},
      {"no model ID", "NOMENCLATURE:X\nFILE_TYPE:LOAD\nEND_HEADER:\n", "",
       "the header ends with no MODEL_ID, or MODEL_ID 0"},
      {"archive without serial number", "MODEL_ID:5\nNOMENCLATURE:X\nFILE_TYPE:ARCHIVE\nEND_HEADER:\n", "",
       "the header ends with an ARCHIVE without SERIAL_NUM"},
      {"end of file", kHead, "", "the file ends before END_HEADER"},
      {"an empty line", kHead + "\nEND_HEADER:\n", "", "Line 4 is empty"},
      {"126 characters before the line end",
       kHead + "NOMENCLATURE:" + std::string(113, 'n') + "\nEND_HEADER:\n", "",
       "Line 4 holds more than 125 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort port;
    UniqueFile file(OpenMemory(c.text));
    CFileHeader header;
    // The 20 MB case quotes the first 40 characters of what follows the 125-character cut, then
    // "...".
    const CFileHeader::ReadResult read = header.Read(file.get());
    // The reader shows nothing: its caller decides.
    EXPECT_TRUE(port.Events().empty());
    if (c.detail.empty()) {
      EXPECT_EQ(read, CFileHeader::ReadResult::Invalid);
      EXPECT_EQ(header.InvalidReason(), c.invalid);
    } else {
      EXPECT_EQ(read, CFileHeader::ReadResult::Failed);
      EXPECT_EQ(header.Failure().code, 184u);
      EXPECT_EQ(header.Failure().detail, c.detail);
    }
  }
}

// "12abc" reads as 12, values are trimmed of surrounding blanks, "none" and "Load" match in any
// case, OPTION_BIT with no number means bit 0, "07" means bit 7, and a later NOMENCLATURE replaces
// an earlier one.
TEST(CFileHeader, ValuesAsRead) {
  CFileHeader header;
  std::vector<unsigned> codes;
  ASSERT_TRUE(Read("MODEL_ID:12abc\n"
                   "NOMENCLATURE:   Two  words  \n"
                   "BURN_FILE:none\n"
                   "FILE_TYPE:Load\n"
                   "OPTION_BIT:abc\n"
                   "OPTION_BIT07:seven\n"
                   "FW_VERSION:3.x\n"
                   "NOMENCLATURE:\tLater wins\n"
                   "END_HEADER:\n",
                   header, codes));
  EXPECT_EQ(header.GetModelID(), 12u);
  EXPECT_STREQ(header.GetNomenclature(), "Later wins");
  EXPECT_EQ(header.GetBurnFile(), nullptr);
  EXPECT_EQ(header.GetFileType(), LOD_FILE);
  EXPECT_EQ(header.GetOptionString(0), "abc");
  EXPECT_EQ(header.GetOptionString(7), "seven");
  // "3.x" gives major 3 and minor 0, while the version text keeps "3.x" as read.
  EXPECT_EQ(header.GetVersionMajor(), 3);
  EXPECT_EQ(header.GetVersionMinor(), 0);
  EXPECT_STREQ(header.GetVersion(), "3.x");

  CFileHeader second;
  ASSERT_TRUE(Read("MODEL_ID:5\nNOMENCLATURE:   Two  words  \nBURN_FILE:K.BRN\n"
                   "FILE_TYPE:BURN\nFW_VERSION:12.345\nEND_HEADER:\n",
                   second, codes));
  EXPECT_STREQ(second.GetNomenclature(), "Two  words");
  EXPECT_STREQ(second.GetBurnFile(), "K.BRN");
  EXPECT_EQ(second.GetVersionMajor(), 12);
  EXPECT_EQ(second.GetVersionMinor(), 345);  // no range check here

  // The version is kept up to a NUL, without the blanks before it, as a
  // line's end would be: written again, it reads back the same.
  CFileHeader third;
  // The 33-byte value "2.15 \r\0\0x" is kept as "2.15", and the second read of the written header
  // shows it is stable.
  ASSERT_TRUE(Read("MODEL_ID:5\nNOMENCLATURE:X\nFILE_TYPE:LOAD\n" +
                       std::string("FW_VERSION:2.15 \r\0\0x\nEND_HEADER:\n", 33),
                   third, codes));
  EXPECT_STREQ(third.GetVersion(), "2.15");
  CFileHeader again;
  ASSERT_TRUE(Read(Written(third), again, codes));
  EXPECT_STREQ(again.GetVersion(), "2.15");
}

TEST(CFileHeader, ReadErrorIsReported) {
  TempDir dir;
  ScriptedPort port;
  // A folder opened for reading fails on its first read, which must show 163.
  UniqueFile directory = OpenFile(dir.Path(), "rb");  // reads fail with EISDIR
  ASSERT_TRUE(directory);
  CFileHeader header;
  EXPECT_FALSE(header.ReadHeader(directory.get()));
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{163});
}

TEST(CFileHeader, WriteFailureShows135) {
  ScriptedPort port;
  // Writing to a stream opened for reading fails, and that must show 135.
  UniqueFile readOnly(std::fopen("/dev/null", "rb"));
  EXPECT_FALSE(ExampleLoadHeader().WriteHeader(readOnly.get()));
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{135});
}

TEST(CFileHeader, LongestWrittenLineStillReadsBack) {
  // "NOMENCLATURE:" is 13 characters.
  CFileHeader header = ExampleLoadHeader();
  // With the 13-character key, this line holds exactly kHeaderLineTextMax characters, the longest
  // the reader accepts.
  header.SetNomenclature(std::string(kHeaderLineTextMax - 13, 'N').c_str());
  CFileHeader back;
  std::vector<unsigned> codes;
  EXPECT_TRUE(Read(Written(header), back, codes));
  EXPECT_STREQ(back.GetNomenclature(), header.GetNomenclature());
}

// WriteHeader refuses, before writing anything, every line that would not
// read back as written; the message names the line's key.
TEST(CFileHeader, NeverWritesALineItsReaderRefuses) {
  struct Case {
    const char* name;
    void (*change)(CFileHeader&);
    unsigned code;
    const char* key;
  };
  // Codes: 186 for a line one character too long, 190 for a line break or NUL, 191 for a blank or
  // missing value; the detail is the key.
  const Case cases[] = {
      {"one character too long",
       [](CFileHeader& h) { h.SetNomenclature(std::string(kHeaderLineTextMax - 12, 'N').c_str()); },
       186, "NOMENCLATURE"},
      {"line break", [](CFileHeader& h) { h.SetNomenclature("two\nlines"); }, 190, "NOMENCLATURE"},
      {"NUL in an option", [](CFileHeader& h) { h.SetOptionString(3, std::string("a\0b", 3)); },
       190, "OPTION_BIT3"},
      {"blank option", [](CFileHeader& h) { h.SetOptionString(5, " \t "); }, 191, "OPTION_BIT5"},
      {"blank nomenclature", [](CFileHeader& h) { h.SetNomenclature("  "); }, 191, "NOMENCLATURE"},
      {"no nomenclature", [](CFileHeader& h) { h.SetNomenclature(nullptr); }, 191, "NOMENCLATURE"},
      {"line break in the burn file", [](CFileHeader& h) { h.SetBurnFile("A\nB"); }, 190,
       "BURN_FILE"},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    CFileHeader header = ExampleLoadHeader();
    c.change(header);
    UniqueFile file(std::tmpfile());
    EXPECT_FALSE(header.WriteHeader(file.get())) << c.name;
    ASSERT_EQ(port.Events().size(), 1u) << c.name;
    EXPECT_EQ(port.Events()[0].kind, "ErrorText");
    EXPECT_EQ(port.Events()[0].code, c.code) << c.name;
    EXPECT_EQ(port.Events()[0].detail, c.key) << c.name;
    // Position 0 shows the refusal came before any byte of the header was written.
    EXPECT_EQ(std::ftell(file.get()), 0L) << c.name;
  }
}

TEST(FitNomenclature, CutsToTheLongestTextOneLineReadsBack) {
  // The nomenclature must fit in a line of kHeaderLineTextMax characters with its 13-character
  // key.
  const std::size_t room = kHeaderLineTextMax - 13;
  const std::string longName = "Dual Channel Arbitrary Waveform Generator " + std::string(200, 'x');
  // "é" is two bytes: the cut does not split it.
  const std::string accented = std::string(room - 1, 'e') + "\xC3\xA9" + "tail";
  struct Case {
    std::string text;
    std::string fitted;
  };
  // The cut stops at the first line break or NUL and trims blanks; "é" would straddle byte room,
  // so room - 1 bytes are kept; room - 1 w and a blank are cut, then the blank is trimmed; a lone
  // control gives "".
  const Case cases[] = {
      {longName, longName.substr(0, room)},
      {std::string(room, 'n'), std::string(room, 'n')},
      {accented, std::string(room - 1, 'e')},
      {"  Padded  ", "Padded"},
      {"First line\nSecond line", "First line"},
      {std::string("Before\0after", 12), "Before"},
      {std::string(room - 1, 'w') + "  more", std::string(room - 1, 'w')},
      {"\tTabbed\t", "Tabbed"},
      {"\x01", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string fitted = FitNomenclature(c.text);
    EXPECT_EQ(fitted, c.fitted) << c.text;
    // An empty result is not round-tripped, because an empty nomenclature is refused on write with
    // 191.
    if (fitted.empty()) continue;
    // Written and read back unchanged.
    CFileHeader header = ExampleLoadHeader();
    header.SetNomenclature(fitted.c_str());
    CFileHeader back;
    std::vector<unsigned> codes;
    ASSERT_TRUE(Read(Written(header), back, codes)) << c.text;
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(std::string(back.GetNomenclature()), c.fitted);
  }
}

TEST(CFileHeader, SettersFormatDateTimeAndVersion) {
  CFileHeader header;
  // The version is written without padding, and a null date or time is filled to 8 and 6
  // characters.
  header.SetVersion(1, 2);  // entered as 01.02
  EXPECT_STREQ(header.GetVersion(), "1.2");
  header.SetDateTime(nullptr, nullptr);
  EXPECT_EQ(std::strlen(header.GetCreateDate()), 8u);
  EXPECT_EQ(std::strlen(header.GetCreateTime()), 6u);
  // Longer date and time strings are cut to 10 and 8 characters; option indexes outside 0 to 15
  // are ignored.
  header.SetDateTime("0615199912345", "1430151234");
  EXPECT_STREQ(header.GetCreateDate(), "0615199912");
  EXPECT_STREQ(header.GetCreateTime(), "14301512");
  header.SetNomenclature("A");
  header.SetNomenclature("B");
  EXPECT_STREQ(header.GetNomenclature(), "B");
  header.SetOptionString(16, "ignored");
  header.SetOptionString(-1, "ignored");
  EXPECT_EQ(header.GetOptionString(16), "");
  EXPECT_FALSE(header.HasOptionStrings());
}

TEST(CFileHeader, HeaderWithoutDatesOrVersionStaysReadable) {
  CFileHeader header;
  header.SetModelID(7);
  header.SetNomenclature("Bare");
  header.SetFileType(LOD_FILE);
  const std::string text = Written(header);
  // With only the required fields, BURN_FILE:NONE is still written and no date, time or version
  // lines are written.
  EXPECT_EQ(text, "MODEL_ID:7\r\nNOMENCLATURE:Bare\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
                  "END_HEADER:\r\n");
  CFileHeader back;
  std::vector<unsigned> codes;
  EXPECT_TRUE(Read(text, back, codes));
}

// Points g_szStartDir at a temporary folder with a firmware subfolder and restores it in TearDown,
// so later tests see the old value; Image writes a minimal header whose version is N.7.
class FirmwareHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_szStartDir;
    g_szStartDir = dir_.Path();
    std::filesystem::create_directory(dir_.File("firmware"));
  }
  void TearDown() override { g_szStartDir = saved_; }
  void Image(const std::string& relative, int version) {
    WriteWholeFile(dir_.File(relative), "MODEL_ID:5\r\nNOMENCLATURE:DSO\r\nFILE_TYPE:LOAD\r\n"
                                        "FW_VERSION:" +
                                            std::to_string(version) + ".7\r\nEND_HEADER:\r\n");
  }
  TempDir dir_;
  std::string saved_;
};

TEST_F(FirmwareHeaderTest, FindsTheImageRegardlessOfLetterCase) {
  // The image is stored as "Dso.lod" and found when "DSO" is asked for; a missing image gives
  // false and shows no message.
  Image("firmware/Dso.lod", 3);
  ScriptedPort port;
  CFileHeader header;
  ASSERT_TRUE(header.ReadFirmwareHeader("DSO"));
  EXPECT_EQ(header.GetVersionMajor(), 3);
  EXPECT_EQ(header.GetVersionMinor(), 7);
  CFileHeader missing;
  EXPECT_FALSE(missing.ReadFirmwareHeader("SCOPE"));
  EXPECT_TRUE(port.Events().empty());
}

TEST_F(FirmwareHeaderTest, NameCannotLeaveTheFirmwareFolder) {
  Image("outside.LOD", 1);
  std::filesystem::create_directory(dir_.File("firmware/sub"));
  Image("firmware/sub/x.LOD", 2);
  ScriptedPort port;
  // Names with "..", "/" or "\\" are refused even where a matching image exists, and no message is
  // shown.
  for (const char* name : {"../outside", "sub/x", "..\\outside", "sub\\x"}) {
    CFileHeader header;
    EXPECT_FALSE(header.ReadFirmwareHeader(name)) << name;
  }
  EXPECT_TRUE(port.Events().empty());
}

}  // namespace
}  // namespace tavrel
