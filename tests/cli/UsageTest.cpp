// Mistakes on the command line end the program with status 2 before it
// touches anything, and say what was wrong.
#include <gtest/gtest.h>

#include "CliFixture.h"

namespace tavrel::test {
namespace {

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;  // part of the message on stderr
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageTest : public CliFixture, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, EndsWithStatusTwoAndSaysWhy) {
  dir_.Write("FW.LOD", "x");
  const CliResult r = Run(GetParam().args);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

const UsageCase kCases[] = {
    {"NoCommand", {}, "subcommand is required"},
    {"UnknownCommand", {"erase"}, "erase is not a command"},
    {"UnknownLevel", {"--level", "root", "list"}, "root is not standard"},
    {"NoModule", {"checksum"}, "--module is required"},
    {"FileBeforeModule", {"load", "-f", "FW.LOD", "-m", "3"}, "-f FW.LOD comes before any -m"},
    {"FileMissingForModule", {"load", "-m", "3", "-f", "FW.LOD", "-m", "4"}, "4: -f FILE missing"},
    {"TwoFilesForModule", {"load", "-m", "3", "-f", "FW.LOD", "-f", "FW.LOD"}, "-f given twice for 3"},
    {"NotAPosition", {"checksum", "-m", "Slot3"}, "position Slot3 is not a position"},
    {"BadFrameName", {"checksum", "-m", "Exp-0/Slot-3"}, "position Exp-0/Slot-3"},
    {"PositionTwice", {"checksum", "-m", "MF/Slot-3", "-m", "MF/Slot-3"}, "given twice"},
    {"LoadFileMissing", {"load", "-m", "3", "-f", "NOPE.LOD"}, "NOPE.LOD: no such file"},
    {"RestoreFileMissing", {"restore", "-m", "3", "-f", "NOPE.LOD"}, "NOPE.LOD: no such file"},
    {"ArchiveFolderMissing", {"archive", "-m", "3", "-f", "NODIR/A.LOD"}, "no such folder NODIR"},
    {"ArchiveLoadWithoutArchive", {"archive-load", "-m", "3", "-f", "FW.LOD"}, "-a ARCHIVE missing"},
    {"FileForChecksum", {"checksum", "-m", "3", "-f", "FW.LOD"}, "-f"},
    {"SerialAtStandardLevel", {"load", "-m", "3", "-f", "FW.LOD", "--serial", "B001234"},
     "need --level service"},
    {"SerialNotASerial", {"--level", "service", "load", "-m", "3", "-f", "FW.LOD", "--serial", "1234567"},
     "not a serial number"},
    // Letters and digits in place, but the value is 0 ("no serial number").
    {"SerialOfValueZero",
     {"--level", "service", "load", "-m", "3", "-f", "FW.LOD", "--serial", "AA00000"},
     "3: --serial AA00000: Error invalid serial number."},
    {"SerialOfValueZeroLowerCase",
     {"--level", "service", "set-serial", "-m", "3", "--serial", "aa00000"},
     "--serial aa00000: Error invalid serial number."},
    {"SerialNumberTooLarge",
     {"--level", "service", "set-serial", "-m", "3", "--serial", "A-00001"},
     "Serial Number digits cannot be greater than 4194303"},
    {"OptionsLowerCaseHex", {"--level", "service", "set-serial", "-m", "3", "--options", "x00ff"},
     "not an option word"},
    {"SetSerialAtStandardLevel", {"set-serial", "-m", "3"}, "set-serial needs --level"},
    {"LevelWithoutCodeSource", {"--level", "service", "checksum", "-m", "3"},
     "needs its access code"},
    {"BuildLodBelowEngineering",
     {"--level", "service", "build-lod", "--model-id", "1", "--nomenclature", "N", "--version",
      "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "build-lod needs --level engineering"},
    {"BuildLodBadOptionBit",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "1",
      "--nomenclature", "N", "--version", "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD",
      "--option-bit", "16=Fast"},
     "--option-bit 16=Fast"},
    {"BuildLodVersionTooLong",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "1",
      "--nomenclature", "N", "--version", "12.34567", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "at most 7 characters"},
    {"BuildLodMissingValue", {"--level", "engineering", "build-lod", "--model-id", "1"},
     "is required"},
    {"SetAccessCodeStandard", {"set-access-code", "--level", "standard"},
     "must be service, manufacturing or engineering"},
    {"SetAccessCodeGlobalLevel",
     {"--level", "service", "set-access-code", "--level", "service"}, "takes its level after"},
    {"InfoWithoutFile", {"info"}, "FILE is required"},
};

INSTANTIATE_TEST_SUITE_P(Cli, UsageTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CliFixture, HelpEndsWithStatusZero) {
  const CliResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("set-access-code"), std::string::npos);
}

}  // namespace
}  // namespace tavrel::test
