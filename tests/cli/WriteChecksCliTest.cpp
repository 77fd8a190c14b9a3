// Verify after write, restore on failure and the dry run, through tavrel-cli
// on a fresh copy of the demo mainframe: what the user is told, the exit
// status, the --json report and what became of the modules' flash and of
// the archive folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DemoFaultPoints.h"
#include "DemoFixture.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Re-exports DemoFixture's protected helpers as public so the case tables' set-up lambdas, which
// get the fixture by reference, can call them.
class WriteChecksCliTest : public DemoFixture {
 public:  // for the cases' set-up functions
  using DemoFixture::InDemo;
  using DemoFixture::UseQuickAccessCodes;
  using DemoFixture::Fault;
  // ASSERT inside a void helper returns only from this helper and records a fatal failure. The
  // case loops see that failure at the next case's HasFatalFailure check and stop.
  void Archive(const std::string& position, const std::string& path) const {
    ASSERT_EQ(Run({"archive", "-m", position, "-f", path}).status, 0);
  }
  // Counts as good only when the command exits 0 and stdout carries the exact phrase; a refusal, a
  // failure or other wording all count as not good.
  bool ChecksumGood(const std::string& position) const {
    const CliResult r = Run({"checksum", "-m", position});
    return r.status == 0 && Has(r.out, "No checksum error detected.");
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // A fresh demo mainframe for the next case of a table.
  void Fresh() {
    // Deletes the whole demo folder and reruns SetUp to build it again. A fatal failure in SetUp
    // is seen by the caller's HasFatalFailure check.
    fs::remove_all(Demo());
    SetUp();
  }
};

// MF/Slot-1's flash after the run, compared with the flash read just before it. "restore verified"
// expects Unchanged because it writes back the archive just made from that same module.
enum class FlashAfter { Written, Unchanged };

// One write run under one fault. setUp may be null. Each `said` fragment is searched in stdout and
// stderr joined together. checksumGood is judged after the faults are cleared.
struct Case {
  const char* name;
  std::function<void(WriteChecksCliTest&)> setUp;
  Strings args;
  std::string input;  // standard input (an access code)
  int status;
  Strings said;  // on stdout or stderr
  FlashAfter flash;  // of MF/Slot-1
  bool checksumGood;
};

TEST_F(WriteChecksCliTest, VerifyAndRestoreOnFailureEndAsTheModuleDid) {
  // Both lambdas install a fault on MF/Slot-1 that stays until clear-faults in the loop. In
  // archive-load rows it therefore also hits the archive written back by --restore-on-failure,
  // which is why those rows can end with a bad checksum.
  auto lose = [](WriteChecksCliTest& t) { t.Fault("MF/Slot-1", {"lose-byte", kLostByte}); };
  auto failBurn = [](WriteChecksCliTest& t) {
    t.Fault("MF/Slot-1", {"fail-write", kArchiveLoadBurnBlockWrite});
  };
  // Rows run in order, each on a fresh demo. The set-serial row switches the demo to the quick
  // access codes and feeds the code on standard input for --password-stdin.
  const Case cases[] = {
      {"load verified",
       nullptr,
       {"--yes", "load", "--verify", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       0,
       {"MF/Slot-1: verified, 32768 bytes\nLoad of firmware complete.\n"},
       FlashAfter::Written,
       true},
      {"restore verified",
       [](WriteChecksCliTest& t) { t.Archive("MF/Slot-1", "ARCHIVE/OWN.LOD"); },
       {"restore", "--verify", "-m", "MF/Slot-1", "-f", "ARCHIVE/OWN.LOD"},
       {},
       0,
       {"MF/Slot-1: verified, 32768 bytes\nRestore of firmware complete.\n"},
       FlashAfter::Unchanged,
       true},
      {"archive and load verified",
       nullptr,
       {"--yes", "archive-load", "--verify", "-m", "MF/Slot-1", "-a", "ARCHIVE/X.LOD", "-f",
        "FIRMWARE/XQV4051.LOD"},
       {},
       0,
       {"MF/Slot-1: verified, 32768 bytes\nArchive and load of firmware complete.\n"},
       FlashAfter::Written,
       true},
      {"serial number changed and verified",
       [](WriteChecksCliTest& t) { t.UseQuickAccessCodes(); },
       {"--level", "service", "--password-stdin", "set-serial", "--verify", "-m", "MF/Slot-1",
        "--serial", "C000042"},
       "moonfox\n",
       0,
       {"MF/Slot-1: verified, 32768 bytes\n"},
       FlashAfter::Written,
       true},
      {"load with a byte that does not program",
       lose,
       {"--yes", "load", "--verify", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       // A read-back that differs is a failed write: the image kept before
       // the erase is named.
       {"MF/Slot-1: verify failed at 0x04020100 (wrote 23, read FF), restore from ",
        "/ARCHIVE/B001234-", "Load of firmware did not complete.\n"},
       FlashAfter::Written,
       false},
      {"the same load without verify: the module's own checksum fails it",
       lose,
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       {"MF/Slot-1: the module reports a checksum error (checksum ",
        "Load of firmware did not complete.\n"},
       FlashAfter::Written,
       false},
      {"a module that says nothing of its checksum: the load stands, with a warning",
       [](WriteChecksCliTest& t) { t.Fault("MF/Slot-1", {"reply", "CHKS?"}); },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       0,
       {"MF/Slot-1: checksum not confirmed\n", "Load of firmware complete.\n"},
       FlashAfter::Written,
       true},
      {"archive and load whose image fails the module's checksum, archive sent back",
       lose,
       {"--yes", "archive-load", "--restore-on-failure", "-m", "MF/Slot-1", "-a", "ARCHIVE/X.LOD",
        "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       {"MF/Slot-1: the module reports a checksum error (checksum ",
        // The byte that does not program is lost from the archive too.
        "; archive ARCHIVE/X.LOD restored, the module reports a checksum error (checksum ",
        "Archive and load of firmware did not complete.\n"},
       FlashAfter::Written,
       false},
      {"archive and load whose burn fails, archive restored",
       failBurn,
       {"--yes", "archive-load", "--verify", "--restore-on-failure", "-m", "MF/Slot-1", "-a",
        "ARCHIVE/X.LOD", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       {"[168]", "MF/Slot-1: load failed [168]; archive ARCHIVE/X.LOD restored, verified\n",
        "Archive and load of firmware did not complete.\n"},
       FlashAfter::Unchanged,
       true},
      {"restored without verify",
       failBurn,
       {"--yes", "archive-load", "--restore-on-failure", "-m", "MF/Slot-1", "-a",
        "ARCHIVE/X.LOD", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       {"MF/Slot-1: load failed [168]; archive ARCHIVE/X.LOD restored\n"},
       FlashAfter::Unchanged,
       true},
      {"burn fails without restore on failure",
       failBurn,
       {"--yes", "archive-load", "--verify", "-m", "MF/Slot-1", "-a", "ARCHIVE/X.LOD", "-f",
        "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       {"MF/Slot-1: load failed, restore from ARCHIVE/X.LOD\n"},
       FlashAfter::Written,
       false},
      {"load that does not verify, archive restored",
       lose,
       {"--yes", "archive-load", "--verify", "--restore-on-failure", "-m", "MF/Slot-2", "-a",
        "ARCHIVE/X.LOD", "-f", "FIRMWARE/XQV4052.LOD", "-m", "MF/Slot-1", "-a", "ARCHIVE/Y.LOD",
        "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       {"MF/Slot-2: verified, ",
        "MF/Slot-1: verify failed at 0x04020100 (wrote 23, read FF); archive ARCHIVE/Y.LOD "
        "restored, verify failed at 0x04020100 (wrote "},
       FlashAfter::Written,
       false},
  };
  // Each row rebuilds the demo, runs its set-up, runs the command, checks the words, then clears
  // faults and judges flash and checksum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Stops the whole table if rebuilding the demo, or the previous row's set-up, failed fatally;
    // later rows would run on a broken demo.
    if (HasFatalFailure()) return;
    if (c.setUp) c.setUp(*this);
    // Read after setUp, so an archive made there, which does not touch flash, is already in place
    // and only the command itself is judged.
    const std::string before = Flash("MF/Slot-1");
    const CliResult r = Run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string& s : c.said) EXPECT_TRUE(Has(r.out + r.err, s)) << s << "\n" << r.out << r.err;
    // Faults are cleared before the checks, so the checksum query below reads the module without
    // the injected fault answering for it.
    ASSERT_EQ(Sim({"clear-faults", Demo(), "MF/Slot-1"}).status, 0);
    // Flash equal to `before` must match the row's Unchanged; e.g. a restored archive of the same
    // module yields equal flash.
    EXPECT_EQ(Flash("MF/Slot-1") == before, c.flash == FlashAfter::Unchanged);
    EXPECT_EQ(ChecksumGood("MF/Slot-1"), c.checksumGood);
  }
}

TEST_F(WriteChecksCliTest, JsonReportCarriesEachModulesVerifyResult) {
  // Only MF/Slot-1 loses a byte; MF/Slot-2 loads cleanly, so the batch fails with status 1 but
  // still reports both modules.
  Fault("MF/Slot-1", {"lose-byte", kLostByte});
  const CliResult r =
      Run({"--json", "--yes", "load", "--verify", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD",
           "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4052.LOD"});
  EXPECT_EQ(r.status, 1);
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  // Modules appear in the order of the -m options: index 0 is MF/Slot-1 and index 1 is MF/Slot-2.
  ASSERT_EQ(doc["modules"].size(), 2u);
  const nlohmann::json failed = doc["modules"][0]["verify"];
  EXPECT_EQ(failed["result"], "failed");
  EXPECT_EQ(failed["bytes"], 0x100);  // the bytes before the lost one
  // The first difference gives its address and both bytes as hex strings, matching the text report
  // of the same run.
  EXPECT_EQ(failed["first_difference"],
            nlohmann::json({{"address", "0x04020100"}, {"wrote", "23"}, {"read", "FF"}}));
  const nlohmann::json ok = doc["modules"][1]["verify"];
  EXPECT_EQ(ok["result"], "ok");
  EXPECT_GT(ok["bytes"].get<int>(), 0);
  // A clean verify still carries the key, as null, and not an empty object.
  EXPECT_TRUE(ok["first_difference"].is_null());

  // Without --verify nothing is read back and nothing is said of it.
  const CliResult plain =
      Run({"--json", "--yes", "load", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4052.LOD"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Without --verify the key is absent altogether, not null.
  EXPECT_FALSE(nlohmann::json::parse(plain.out)["modules"][0].contains("verify"));
}

// A dry-run row holds no expected flash or checksum, because every dry run must leave flash,
// archives and mainframe.yaml exactly as they were.
struct DryCase {
  const char* name;
  std::function<void(WriteChecksCliTest&)> setUp;
  Strings args;
  std::string input;
  int status;
  Strings said;
};

TEST_F(WriteChecksCliTest, DryRunChecksEverythingAndWritesNothing) {
  // The last row is refused with status 1 and [153]: a firmware file given to restore in place of
  // the module's archive. It must still change nothing.
  const DryCase cases[] = {
      {"load",
       nullptr,
       {"--dry-run", "--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       0,
       {"MF/Slot-1: would load XQV4051.LOD 2.4 (serial B001234, options X0000), 96464 bytes, "
        "about 1 s, then its checksum asked\n",
        "Dry run: nothing was erased, burnt or written.\n"}},
      {"restore",
       [](WriteChecksCliTest& t) { t.Archive("MF/Slot-1", "ARCHIVE/OWN.LOD"); },
       {"--dry-run", "restore", "-m", "MF/Slot-1", "-f", "ARCHIVE/OWN.LOD"},
       {},
       0,
       {"MF/Slot-1: would restore OWN.LOD 2.3, "}},
      {"archive and load of two modules",
       nullptr,
       {"--dry-run", "--yes", "archive-load", "-m", "MF/Slot-1", "-a", "ARCHIVE/X.LOD", "-f",
        "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-2", "-a", "ARCHIVE/Y.LOD", "-f",
        "FIRMWARE/XQV4052.LOD"},
       {},
       0,
       {"MF/Slot-1: would archive into ARCHIVE/X.LOD, then load XQV4051.LOD 2.4 (serial "
        "B001234, options X0000), 96464 bytes, about 1 s, then its checksum asked\n",
        "MF/Slot-2: would archive into ARCHIVE/Y.LOD, then load XQV4052.LOD 1.2"}},
      {"serial number and options",
       [](WriteChecksCliTest& t) { t.UseQuickAccessCodes(); },
       {"--dry-run", "--level", "service", "--password-stdin", "set-serial", "-m", "MF/Slot-1",
        "--serial", "C000042", "--options", "X0003"},
       "moonfox\n",
       0,
       {"MF/Slot-1: would write the module's image 2.3 (serial C000042, options X0003)"}},
      {"a firmware file in place of the module's archive",
       nullptr,
       {"--dry-run", "restore", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       {},
       1,
       {"[153]", "MF/Slot-1: failed\n", "Dry run: not every module would be worked on.\n"}},
  };
  for (const DryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (HasFatalFailure()) return;
    if (c.setUp) c.setUp(*this);
    // Both modules' flash, the archive folder's listing and the mainframe description are captured
    // after set-up. Every row, the failing one too, must leave them equal.
    const Strings flashes{Flash("MF/Slot-1"), Flash("MF/Slot-2")};
    const Strings archives = ArchiveFolder();
    const std::string mainframe = ReadFile(InDemo("mainframe.yaml"));
    const CliResult r = Run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string& s : c.said) EXPECT_TRUE(Has(r.out + r.err, s)) << s << "\n" << r.out << r.err;
    EXPECT_TRUE((Strings{Flash("MF/Slot-1"), Flash("MF/Slot-2")}) == flashes) << "a flash was written";
    EXPECT_EQ(ArchiveFolder(), archives);
    EXPECT_EQ(ReadFile(InDemo("mainframe.yaml")), mainframe);
  }
}

// What a killed run left in the temporary folder goes at the next start, but
// not at the start of a dry run, which deletes nothing.
TEST_F(WriteChecksCliTest, ADryRunLeavesEvenStaleLeftoversAlone) {
  // A file in the temporary folder, dated 48 hours back, plays the leftover of a killed run.
  // extraEnv_ points TMPDIR there for every later Run.
  const std::string tmp = Demo() + "/tmp";
  fs::create_directory(tmp);
  const std::string leftover = tmp + "/QZa1B2c3";
  std::ofstream(leftover) << "a personalised image of a run that was killed\n";
  fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(48));
  extraEnv_.push_back({"TMPDIR", tmp});

  const CliResult dry =
      Run({"--dry-run", "--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  // The order matters: the dry run goes first and must leave the file. The following ordinary
  // start (list) then removes it; run the other way round, the dry-run check would prove nothing.
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(fs::exists(leftover));
  const CliResult list = Run({"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(WriteChecksCliTest, DryRunIsRefusedWhereThereIsNothingToRehearse) {
  // archive and checksum write nothing to flash, so --dry-run with them is a usage error (status
  // 2) naming the commands that take it.
  for (const Strings& args : {Strings{"--dry-run", "archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/A.LOD"},
                              Strings{"--dry-run", "checksum", "-m", "MF/Slot-1"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "--dry-run works with load, restore, archive-load, set-serial and update")) << r.err;
  }
}

TEST_F(WriteChecksCliTest, LoadSaysHowLongItTakesBeforeItStarts) {
  const CliResult r =
      Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-2",
           "-f", "FIRMWARE/XQV4052.LOD"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The estimate line goes to stderr before the work and covers both modules, each with its byte
  // and block count; the erases and checksum queries are not counted in the seconds.
  EXPECT_TRUE(Has(r.err, "tavrel-cli: expected duration about 2 s (MF/Slot-1: 96464 bytes in 3 "
                         "blocks, MF/Slot-2: 48283 bytes in 2 blocks), plus the erases and the "
                         "checksum queries\n"))
      << r.err;
  // --quiet drops that line, and stderr stays empty for a load that succeeds.
  const CliResult quiet = Run({"--quiet", "--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace tavrel::test
