// The firmware commands of tavrel-cli on the demo mainframe: each changes
// the simulated modules as the window's command does and says the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoFixture.h"
#include "ScopedEnv.h"
#include "platform/NamedMarker.h"

namespace tavrel::test {
namespace {

// Tests on the demo mainframe, using the fixture's Run, Sim, ListJson and Entry.
class DemoCommandTest : public DemoFixture {
 protected:
  bool Has(const std::string& text, const std::string& part) const {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(DemoCommandTest, LoadThenPowerCycleRunsTheNewVersion) {
  // --yes answers the load question, which is printed on stderr with the file and both versions.
  const CliResult r = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Load of firmware complete.\n");
  // The question names the file and the versions now and after.
  EXPECT_TRUE(Has(r.err, "Tavrel: Do you really want to load the selected software into the "
                         "instrument.\n\nFile: "))
      << r.err;
  EXPECT_TRUE(Has(r.err, "XQV4051.LOD\nMF/Slot-1: firmware 2.3 now, 2.4 once loaded. Yes")) << r.err;

  // The new version shows only after the simulator power-cycles the demo. The module then sits in
  // the unsupported list with 2.4 and keeps its serial.
  ASSERT_EQ(Sim({"power-cycle", Demo()}).status, 0);
  const nlohmann::json lists = ListJson();
  const nlohmann::json digitizer = Entry(lists, "unsupported", "MF/Slot-1");
  ASSERT_FALSE(digitizer.is_null()) << lists.dump(1);
  EXPECT_EQ(digitizer["fw_rev"], "2.4");
  EXPECT_EQ(digitizer["serial"], "B001234");
}

// A module another program holds cannot be read at the scan, so it sits in
// the lower list; naming it says why instead of "not supported".
TEST_F(DemoCommandTest, AModuleHeldByAnotherProgramIsSaidToBeInUse) {
  // The fault is set before the run so that the scan finds the module held.
  Fault("MF/Slot-1", {"held-by-other"});
  const CliResult r = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r.err, "[181]: Unable to lock instrument")) << r.err;
  EXPECT_TRUE(Has(r.err, "position MF/Slot-1 is in use by another program (message 181")) << r.err;
  EXPECT_FALSE(Has(r.err, "not supported")) << r.err;
}

TEST_F(DemoCommandTest, QuestionWithoutTerminalIsAnsweredNo) {
  // With no --yes and no terminal, the question is answered No and the module is left out. The run
  // still ends with its result line and status 1.
  const CliResult r = Run({"load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(r.status, 1);
  // Every module left out: the run still ends with what it was.
  EXPECT_EQ(r.out, "MF/Slot-1: skipped, left out\nLoad of firmware did not complete.\n");
  EXPECT_TRUE(Has(r.err, "once loaded. No (no terminal to ask; --yes answers Yes)")) << r.err;
  EXPECT_TRUE(Has(r.err, "load: no module was worked on")) << r.err;
}

TEST_F(DemoCommandTest, ArchiveRestoreAndAForeignArchive) {
  // The archive goes to a path in the demo folder; the checks look for the archive file type and a
  // serial line in its header.
  CliResult r = Run({"archive", "-m", "MF/Slot-2", "-f", "ARCHIVE/SOURCE.LOD"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Archive of firmware complete.\n");
  const std::string archive = ReadFile(InDemo("ARCHIVE/SOURCE.LOD"));
  EXPECT_TRUE(Has(archive, "FILE_TYPE:ARCHIVE\r\n")) << archive.substr(0, 300);
  EXPECT_TRUE(Has(archive, "\r\nSERIAL_NUM:")) << archive.substr(0, 300);

  // Overwriting asks first.
  r = Run({"archive", "-m", "MF/Slot-2", "-f", "ARCHIVE/SOURCE.LOD"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "ARCHIVE/SOURCE.LOD already exists.\nDo you want to replace it? No"))
      << r.err;

  r = Run({"restore", "-m", "MF/Slot-2", "-f", "ARCHIVE/SOURCE.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Restore of firmware complete.\n");

  // Another module's archive is refused before anything is written.
  r = Run({"--json", "restore", "-m", "MF/Slot-1", "-f", "ARCHIVE/SOURCE.LOD"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Tavrel - Error [153]: The file does not match the instrument.")) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["result"], "Restore of firmware did not complete.");
  ASSERT_EQ(doc["modules"].size(), 1u);
  EXPECT_EQ(doc["modules"][0]["position"], "MF/Slot-1");
  EXPECT_EQ(doc["modules"][0]["file"], "ARCHIVE/SOURCE.LOD");
  EXPECT_EQ(doc["modules"][0]["result"], "failed");
  // A checksum of Slot-1 that passes shows the refused restore wrote nothing to it.
  r = Run({"checksum", "-m", "MF/Slot-1"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(DemoCommandTest, ArchiveAndLoadKeepsTheOldFirmware) {
  // The archive keeps the version from before the load (1.1), and after the power cycle the module
  // runs the loaded 1.2.
  const CliResult r = Run({"--yes", "archive-load", "-m", "MF/Slot-2", "-a", "ARCHIVE/OLD.LOD",
                           "-f", "FIRMWARE/XQV4052.LOD"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Archive and load of firmware complete.\n");
  EXPECT_TRUE(Has(ReadFile(InDemo("ARCHIVE/OLD.LOD")), "FW_VERSION:1.1\r\n"));
  ASSERT_EQ(Sim({"power-cycle", Demo()}).status, 0);
  EXPECT_EQ(Entry(ListJson(), "unsupported", "MF/Slot-2")["fw_rev"], "1.2");
}

TEST_F(DemoCommandTest, ChecksumOfEachModuleInListOrder) {
  // The positions are given in the reverse of list order; the output follows the list, with
  // MF/Slot-1 first.
  const CliResult r = Run({"checksum", "-m", "Exp-1/Slot-2", "-m", "MF/Slot-1"});
  EXPECT_EQ(r.status, 1);  // the interrupted burn is no good
  const std::size_t good = r.out.find("MF/Slot-1: No checksum error detected.\nMF/Slot-1: Checksum: ");
  const std::size_t bad = r.out.find("Exp-1/Slot-2: Checksum Error Detected!\nExp-1/Slot-2: Checksum: ");
  ASSERT_NE(good, std::string::npos) << r.out;
  ASSERT_NE(bad, std::string::npos) << r.out;
  EXPECT_LT(good, bad);

  // Two good modules give status 0 and one result message each in the JSON.
  const CliResult json = Run({"--json", "checksum", "-m", "MF/Slot-1", "-m", "MF/Slot-2"});
  EXPECT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["complete"], true);
  ASSERT_EQ(doc["modules"].size(), 2u);
  for (const auto& module : doc["modules"]) {
    ASSERT_EQ(module["messages"].size(), 1u) << module.dump();
    EXPECT_EQ(module["messages"][0]["kind"], "result");
    EXPECT_EQ(module["messages"][0]["title"], "Tavrel - Checksum");
  }
}

TEST_F(DemoCommandTest, SetSerialWritesSerialAndOptions) {
  // The service code moonfox comes from the quick codes.
  UseQuickAccessCodes();
  const CliResult r =
      Run({"--level", "service", "--password-stdin", "--json", "set-serial", "-m", "MF/Slot-1",
           "--serial", "C000042", "--options", "X0002"},
          "moonfox\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["result"], "Edit of serial numbers and options complete.");
  // The new serial shows both in the list and in the simulator's own view of the mainframe.
  EXPECT_EQ(Entry(ListJson(), "supported", "MF/Slot-1")["serial"], "C000042");
  const CliResult shown = Sim({"show", Demo()});
  EXPECT_TRUE(Has(shown.out, "C000042")) << shown.out;

  // The prototype's record says it has no option word: the dialog hides it,
  // so the command line is refused before any module is touched.
  const CliResult refused =
      Run({"--level", "service", "--password-stdin", "set-serial", "-m", "MF/Slot-4",
           "--serial", "C000043", "--options", "1"},
          "moonfox\n");
  // Status 2 is a usage error, and MF/Slot-4 keeps the serial it had.
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(Has(refused.err, "this module has no option word; --options cannot be given"))
      << refused.err;
  EXPECT_EQ(Entry(ListJson(), "supported", "MF/Slot-4")["serial"], "B001300");
}

TEST_F(DemoCommandTest, WrongAccessCodeChangesNothing) {
  UseQuickAccessCodes();
  // MOONFOX differs from moonfox only in case and is refused; the code is not echoed, and the
  // serial stays B001234.
  const CliResult r = Run({"--level", "service", "--password-stdin", "set-serial", "-m",
                           "MF/Slot-1", "--serial", "C000042"},
                          "MOONFOX\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "the access code of level service was not accepted")) << r.err;
  EXPECT_FALSE(Has(r.err, "MOONFOX"));
  EXPECT_EQ(Entry(ListJson(), "supported", "MF/Slot-1")["serial"], "B001234");
}

TEST_F(DemoCommandTest, PositionsOutsideTheUpperListAreUsageErrors) {
  struct Case {
    const char* position;
    const char* says;
  } cases[] = {
      {"MF/Slot-3", "position MF/Slot-3 is a module not supported for firmware loading"},
      {"Exp-1/Slot-9", "position Exp-1/Slot-9 names no module of the list"},
      {"1", "position 1 does not say which frame; this system has several frames: give "
            "MF/Slot-1 or Exp-1/Slot-1"},
  };
  for (const Case& c : cases) {
    // Each position fails as a usage error with status 2, and nothing is printed on stdout.
    const CliResult r = Run({"checksum", "-m", c.position});
    EXPECT_EQ(r.status, 2) << c.position;
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(DemoCommandTest, SecondInstanceEndsStartUp) {
  // The marker lives in the same runtime folder the child is given, so list finds Tavrel already
  // running.
  ScopedEnv runtime("XDG_RUNTIME_DIR", RunDir().c_str());
  NamedMarker gui("Tavrelmap");
  ASSERT_TRUE(gui.Held());
  const CliResult r = Run({"--json", "list"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Has(r.err, "Tavrel - Error: There is already an instance of 'Tavrel' running!"))
      << r.err;
  // Even when refused at start-up, --json prints a document carrying the exit status and the
  // message text.
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["exit_status"], 3);
  EXPECT_EQ(doc["messages"][0]["text"], "There is already an instance of 'Tavrel' running!");
}

TEST_F(DemoCommandTest, BuiltFileIsAcceptedByLoad) {
  UseQuickAccessCodes();
  // The tool chain's output: the body of the digitizer's image.
  const std::string image = ReadFile(InDemo("FIRMWARE/XQV4051.LOD"));
  const std::string endHeader = "END_HEADER:\r\n";
  // The HEX text is everything after the END_HEADER line of the shipped image, so the built file
  // carries the same body under a new header.
  dir_.Write("DIGITIZER.HEX", image.substr(image.find(endHeader) + endHeader.size()));
  // The built file, model x451 and version 2.4, is then loaded into MF/Slot-1 and runs as 2.4
  // after a power cycle.
  CliResult r = Run({"--level", "engineering", "--password-stdin", "build-lod", "--model-id",
                     "x451", "--nomenclature", "XQV4051", "--version", "2.4", "--hex",
                     dir_ / "DIGITIZER.HEX", "-o", "BUILT.LOD"},
                    "7093\n");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "BUILT.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Load of firmware complete.\n");
  ASSERT_EQ(Sim({"power-cycle", Demo()}).status, 0);
  EXPECT_EQ(Entry(ListJson(), "unsupported", "MF/Slot-1")["fw_rev"], "2.4");
}

}  // namespace
}  // namespace tavrel::test
