// Mistakes on the command line end the program with status 2 before it
// touches anything, and say what was wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace tavrel::test {
namespace {

// One row of the table: a command line that must be refused, and a piece of the message it must
// print. `says` is matched as a substring of stderr, so a row may give only a fragment. Rows that
// begin with "tavrel-cli: " also pin the prefix, and rows that end in "\n" also pin the message's
// end.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;  // part of the message on stderr
};

// Lets gtest print a failing parameter by its row name instead of a dump of its bytes. gtest finds
// it by argument-dependent lookup because it sits in UsageCase's namespace.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture's Run and working folder with one table row per instance.
class UsageTest : public CliFixture, public ::testing::WithParamInterface<UsageCase> {};

// Every row runs with a file FW.LOD present, so rows that pass -f FW.LOD are refused for the
// reason they name and not for a missing file. Rows naming NOPE.LOD or NODIR then fail on that
// name alone.
TEST_P(UsageTest, EndsWithStatusTwoAndSaysWhy) {
  dir_.Write("FW.LOD", "x");
  const CliResult r = Run(GetParam().args);
  EXPECT_EQ(r.status, 2) << r.err;
  // find returns npos when the fragment is absent, so this fails whenever the expected words are
  // missing anywhere in stderr.
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // Without --json a refused command line prints nothing on stdout; the whole message goes to
  // stderr.
  EXPECT_EQ(r.out, "");
}

// Row order does not matter, but every name must be unique and made only of letters, digits and
// underscores, because each name becomes a test name at the instantiation below. The rows with
// --password-stdin give Run no input, and still expect status 2 with the named value's own
// message.
const UsageCase kCases[] = {
    {"NoCommand", {}, "tavrel-cli: a command is required: list, load, archive, "},
    {"UnknownCommand", {"erase"}, "erase is not a command"},
    {"UnknownLevel", {"--level", "root", "list"}, "tavrel-cli: --level root is not standard"},
    {"UnknownLevelAfterCommand", {"list", "--level", "root"}, "--level root is not standard"},
    {"LevelWithoutValue", {"list", "--level"}, "tavrel-cli: --level needs a value"},
    {"MistypedOption", {"load", "--modul", "3", "-f", "FW.LOD"},
     "tavrel-cli: unknown option --modul for load (did you mean --module?)"},
    {"MistypedGlobalOption", {"--jsn", "list"}, "tavrel-cli: unknown option --jsn\n"},
    {"WordAfterCommand", {"list", "all"}, "tavrel-cli: unexpected argument all after list"},
    {"OptionOfAnotherCommand", {"checksum", "-m", "3", "--recover"},
     "unknown option --recover for checksum"},
    {"LimitZero", {"history", "--limit", "0"}, "tavrel-cli: --limit must be 1 or more\n"},
    {"LimitNegative", {"history", "--limit", "-2"}, "--limit must be 1 or more"},
    {"LimitNotANumber", {"history", "--limit", "ten"}, "--limit ten is not a number: give 1 or more"},
    {"NoModule", {"checksum"}, "tavrel-cli: --module is required"},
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
    {"OptionsAbove16Bits", {"--level", "service", "set-serial", "-m", "3", "--options", "70000"},
     "3: --options 70000: The value entered must be between 0 and 65535 decimal. Or x0 and xFFFF"},
    {"OptionsAbove16BitsHex",
     {"--level", "service", "load", "-m", "3", "-f", "FW.LOD", "--options", "X10000"},
     "--options X10000: The value entered must be between 0 and 65535"},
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
    {"BuildLodModelIdZero",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "0",
      "--nomenclature", "N", "--version", "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "tavrel-cli: --model-id 0: The model ID number cannot be 0.\n"},
    {"BuildLodModelIdTooLarge",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "x10000",
      "--nomenclature", "N", "--version", "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "--model-id x10000: The value entered must be between 0 and 65535"},
    {"BuildLodModelIdNotANumber",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "12a",
      "--nomenclature", "N", "--version", "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "--model-id 12a: The entered numeric value includes a letter"},
    {"BuildLodVersionNotANumber",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "1",
      "--nomenclature", "N", "--version", "2.x", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "--version 2.x: The version string is missing one of its fields, or is missing the period."},
    {"BuildLodVersionTooLarge",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "1",
      "--nomenclature", "N", "--version", "256.0", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "--version 256.0: Either the major or minor version value is to large."},
    {"BuildLodNomenclatureWithALineBreak",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "1",
      "--nomenclature", "Two\nLines", "--version", "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "tavrel-cli: --nomenclature: This text holds a line break or another control character. "
     "The header of a .LOD file cannot hold it.\n"},
    {"BuildLodNomenclatureOfBlanks",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "1",
      "--nomenclature", "   ", "--version", "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD"},
     "--nomenclature: This text is empty or holds only blanks."},
    {"BuildLodOptionTextTooLong",
     {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "1",
      "--nomenclature", "N", "--version", "1.0", "--hex", "FW.LOD", "-o", "OUT.LOD",
      "--option-bit", "3=" + std::string(200, 'x')},
     "tavrel-cli: --option-bit 3: "},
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
    {"InfoWithoutFile", {"info"}, "tavrel-cli: FILE is required"},
};

// The lambda names each instance after its row, e.g. Cli/UsageTest.NoCommand; gtest refuses
// duplicate or malformed names.
INSTANTIATE_TEST_SUITE_P(Cli, UsageTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A caller that asked for JSON gets a document for a refused command line
// too, wherever --json stands and wherever the parse stopped.
TEST_F(CliFixture, UsageErrorWithJsonPrintsAJsonDocument) {
  // Three placements: --json before the command, --json at the very end after the mistyped option,
  // and --json between the command and a bad --limit value. The braced list deduces a
  // std::initializer_list of vectors.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--json", "load", "--modul", "3"},
        std::vector<std::string>{"load", "--modul", "3", "--json"},
        std::vector<std::string>{"history", "--json", "--limit", "0"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    // With a null callback and exceptions turned off, parse returns a discarded value on text that
    // is not JSON, so the next assertion fails and shows the output instead of throwing.
    const nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << r.out;
    EXPECT_EQ(doc["exit_status"], 2);
    EXPECT_EQ(doc["complete"], false);
    // The recorded command is the first word that is not --json: "load" for the first line, and
    // args[0] ("load", "history") for the other two.
    EXPECT_EQ(doc["command"], args[0] == "--json" ? args[1] : args[0]);
    // Exactly one message is expected, so the refusal must not be reported twice or with extra
    // notes.
    ASSERT_EQ(doc["messages"].size(), 1u);
    EXPECT_EQ(doc["messages"][0]["kind"], "cli-error");
    // The JSON message's text must also appear on stderr after the "tavrel-cli: " prefix, so both
    // channels carry the same words.
    EXPECT_NE(r.err.find("tavrel-cli: " + doc["messages"][0]["text"].get<std::string>()),
              std::string::npos)
        << r.err;
  }
}

// The options of every command may follow the command's name.
TEST_F(CliFixture, GlobalOptionsAreTakenAfterTheCommand) {
  // FW.LOD holds only "x". Status 1, a failed run rather than the usage status 2, shows that
  // --json and --quiet after FILE were taken as options, and the output is still a JSON object.
  dir_.Write("FW.LOD", "x");
  const CliResult r = Run({"info", "FW.LOD", "--json", "--quiet"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out, nullptr, false).is_object()) << r.out;
  // --help after a command's name ends with status 0 and lists the options that every command
  // shares.
  const CliResult help = Run({"load", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Options of every command, before or after its name"), std::string::npos)
      << help.out;
}

TEST_F(CliFixture, HelpEndsWithStatusZero) {
  // The top-level help must name set-access-code among the commands.
  const CliResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("set-access-code"), std::string::npos);
}

}  // namespace
}  // namespace tavrel::test
