// Faults and odd choices at every step of the firmware commands, through
// tavrel-cli on the demo mainframe: each case asserts what the user is
// told, the exit status, and what became of the module's flash and of the
// archive folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Fixture over DemoFixture whose helpers are public so the case table's lambdas can build faulty
// firmware files and set faults.
class FaultMatrix : public DemoFixture {
 public:  // for the cases' set-up functions
  using DemoFixture::InDemo;
  using DemoFixture::Fault;
  // The demo's firmware for MF/Slot-1 with its body lines changed.
  std::string EditedFirmware(const std::string& name,
                             const std::function<void(Strings& lines)>& edit) {
    // Keeps everything up to and including "END_HEADER:\r\n" byte for byte. It splits only the
    // body into lines at each '\n', so a '\r' before it stays inside the line and comes back out
    // when the line is written.
    const std::string text = ReadFile(InDemo("FIRMWARE/XQV4051.LOD"));
    const std::string endHeader = "END_HEADER:\r\n";
    const std::size_t body = text.find(endHeader) + endHeader.size();
    Strings lines;
    std::size_t at = body;
    while (at < text.size()) {
      const std::size_t lf = text.find('\n', at);
      lines.push_back(text.substr(at, lf - at));
      at = lf + 1;
    }
    // The edit may change, drop, reorder or insert lines. Each line is written back with "\n"
    // after it.
    edit(lines);
    std::string out = text.substr(0, body);
    for (const std::string& l : lines) out += l + "\n";
    // Binary mode keeps the bytes as given. The name is returned so it can be passed as the -f
    // argument.
    std::ofstream(InDemo(name), std::ios::binary) << out;
    return name;
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

 protected:
  // The module's write that carries the first block of the body: after
  // those of the scan, "ERASE", "EVMSG?" and "BURN ".
  static constexpr int kBurnBlockWrite = 8;
};

// One user action under one fault: what was set up, what was run, and what
// the user and the modules must end with.
struct Case {
  // One row of the matrix. Each position in unchangedFlash is read before the run and must read
  // the same after it. archives is the expected listing of the archive folder; nullopt skips that
  // check where the image kept before an erase lands there or the folder is replaced.
  const char* name;
  std::function<void(FaultMatrix&)> setUp;
  Strings args;
  int status;
  Strings said;               // on stderr or stdout
  Strings unchangedFlash;     // modules whose flash must be as before
  std::optional<Strings> archives;  // the archive folder afterwards
};

// Beyond each row's own checks, every row must leave FIRMWARE/XQV4051.LOD unchanged and must never
// create nowhere.LOD.
TEST_F(FaultMatrix, EveryCaseEndsWithTheRightWordsStatusAndState) {
  const Case cases[] = {
      {"archive stalled below 2,000,000 bytes",
       [](FaultMatrix& t) { t.Fault("MF/Slot-1", {"archive-stall", "1000"}); },
       {"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/D.LOD"},
       1,
       {"[149]", "MF/Slot-1: failed", "Archive of firmware did not complete."},
       {"MF/Slot-1"},
       Strings{}},
      {"one archive path for two modules",
       nullptr,
       {"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/X.LOD", "-m", "MF/Slot-2", "-f",
        "ARCHIVE/./X.LOD"},
       2,
       {"the same archive file for two modules"},
       {},
       Strings{}},
      {"archive path equal to the firmware path",
       nullptr,
       {"--yes", "archive-load", "-m", "MF/Slot-1", "-a", "FIRMWARE/XQV4051.LOD", "-f",
        "FIRMWARE/XQV4051.LOD"},
       2,
       {"the archive file would overwrite the firmware file"},
       {"MF/Slot-1"},
       Strings{}},
      {"damaged first record",
       [](FaultMatrix& t) { t.EditedFirmware("BAD.LOD", [](Strings& l) { l[0][12] ^= 1; }); },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "BAD.LOD"},
       1,
       {"[185]", "MF/Slot-1: failed"},
       {"MF/Slot-1"},
       Strings{}},
      {"damaged tenth record",
       [](FaultMatrix& t) { t.EditedFirmware("BAD.LOD", [](Strings& l) { l[9][20] ^= 1; }); },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "BAD.LOD"},
       1,
       {"[185]"},
       {"MF/Slot-1"},
       Strings{}},
      {"truncated body",
       [](FaultMatrix& t) {
         // Keeps only the first half of the body lines; the load must refuse the file with [185].
         t.EditedFirmware("CUT.LOD", [](Strings& l) { l.resize(l.size() / 2); });
       },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "CUT.LOD"},
       1,
       {"[185]"},
       {"MF/Slot-1"},
       Strings{}},
      {"S0 first record",
       [](FaultMatrix& t) {
         // An extra record is put before the first one, and the load must still complete.
         t.EditedFirmware("S0.LOD", [](Strings& l) { l.insert(l.begin(), "S00600004844521B"); });
       },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "S0.LOD"},
       0,
       {"Load of firmware complete."},
       {},
       Strings{}},
      {"records of the first block out of address order",
       [](FaultMatrix& t) {
         // The first and fourth records trade places, and the load must still complete.
         t.EditedFirmware("SWAP.LOD", [](Strings& l) { std::swap(l[0], l[3]); });
       },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "SWAP.LOD"},
       0,
       {"Load of firmware complete."},
       {},
       Strings{}},
      {"an image for another image base",
       nullptr,
       {"--yes", "load", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4051.LOD"},
       1,
       {"MF/Slot-2: file refused"},
       {"MF/Slot-2"},
       Strings{}},
      {"three modules, the first failing",
       [](FaultMatrix& t) { t.Fault("MF/Slot-1", {"burn-event", "Burn failed"}); },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-2",
        "-f", "FIRMWARE/XQV4052.LOD", "-m", "MF/Slot-4", "-f", "FIRMWARE/XQVDEBUG.LOD"},
       1,
       // The image kept before its erase is named; the archive folder
       // keeps it.
       {"MF/Slot-1: Tavrel - Error [177]", "MF/Slot-1: load failed, restore from ",
        "/ARCHIVE/B001234-", "MF/Slot-2: complete", "MF/Slot-4: complete",
        "Load of firmware did not complete."},
       {},
       std::nullopt},
      {"another product's file for the first module: the model check refuses it as soon as "
       "it is chosen, the next module is still loaded",
       nullptr,
       {"--yes", "load", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-1",
        "-f", "FIRMWARE/XQV4051.LOD"},
       1,
       {"MF/Slot-2: Tavrel - Error [153]", "MF/Slot-2: file refused", "MF/Slot-1: complete",
        "Load of firmware did not complete."},
       {"MF/Slot-2"},
       Strings{}},
      {"the same in Archive and load: the refused module is not even archived",
       nullptr,
       {"--yes", "archive-load", "-m", "MF/Slot-2", "-a", "ARCHIVE/TWO.LOD", "-f",
        "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-1", "-a", "ARCHIVE/ONE.LOD", "-f",
        "FIRMWARE/XQV4051.LOD"},
       1,
       {"MF/Slot-2: Tavrel - Error [153]", "MF/Slot-2: file refused", "MF/Slot-1: complete",
        "Archive and load of firmware did not complete."},
       {"MF/Slot-2"},
       Strings{"ONE.LOD"}},
      {"a register error during the scan, then Load",
       // The 10th register access is a serial-number query: the module
       // lists without its serial number.
       [](FaultMatrix& t) { t.Fault("MF/Slot-1", {"fail-register", "10"}); },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       1,
       {"MF/Slot-1: Tavrel - Error [199]", "MF/Slot-1: serial number could not be read"},
       {"MF/Slot-1"},
       Strings{}},
      {"an archive target that is a dangling link",
       [](FaultMatrix& t) { fs::create_symlink(t.InDemo("nowhere.LOD"), t.InDemo("ARCHIVE/L.LOD")); },
       {"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/L.LOD"},
       0,
       {"Archive of firmware complete."},
       {"MF/Slot-1"},
       Strings{"L.LOD"}},
      {"no place to keep the image before the erase: nothing is erased",
       [](FaultMatrix& t) {
         // A plain file takes the archive folder's name, so nothing can be kept inside it. The
         // load must then refuse before any erase.
         fs::remove_all(t.InDemo("ARCHIVE"));
         std::ofstream(t.InDemo("ARCHIVE")) << "a file where the archive folder belongs\n";
       },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"},
       1,
       {"MF/Slot-1: the image to be written could not be kept for a restore (",
        "), the instrument was not written", "Load of firmware did not complete."},
       {"MF/Slot-1"},
       std::nullopt},
      {"a dry run keeps no image",
       nullptr,
       {"--dry-run", "--yes", "archive-load", "-m", "MF/Slot-1", "-a", "ARCHIVE/A.LOD", "-f",
        "FIRMWARE/XQV4051.LOD"},
       0,
       {"would archive into ARCHIVE/A.LOD, then load XQV4051.LOD"},
       {"MF/Slot-1"},
       Strings{}},
      {"a FIFO as firmware file",
       [](FaultMatrix& t) { ASSERT_EQ(::mkfifo(t.InDemo("FIFO.LOD").c_str(), 0600), 0); },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIFO.LOD"},
       2,
       {"FIFO.LOD: not a regular file"},
       {"MF/Slot-1"},
       Strings{}},
  };
  // The first row uses the demo built by the fixture's own SetUp; each later row removes it and
  // builds it again.
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {  // a fresh demo mainframe for each case
      fs::remove_all(Demo());
      SetUp();
      if (HasFatalFailure()) return;
    }
    first = false;
    if (c.setUp) c.setUp(*this);
    std::map<std::string, std::string> before;
    for (const std::string& p : c.unchangedFlash) before[p] = Flash(p);
    // Read before the run, because the "archive path equal to the firmware path" row names this
    // file as its archive target.
    const std::string firmware = ReadFile(InDemo("FIRMWARE/XQV4051.LOD"));

    const CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const std::string& said : c.said)
      EXPECT_TRUE(Has(r.err + r.out, said)) << said << "\n" << r.out << r.err;
    for (const std::string& p : c.unchangedFlash)
      EXPECT_TRUE(Flash(p) == before[p]) << p << "'s flash changed";
    // Rows with nullopt skip this check.
    if (c.archives) {
      EXPECT_EQ(ArchiveFolder(), *c.archives);
    }
    EXPECT_TRUE(ReadFile(InDemo("FIRMWARE/XQV4051.LOD")) == firmware) << "the firmware file changed";
    // Holds for every row. For the dangling-link row it shows that the archive was written as
    // ARCHIVE/L.LOD without following the link to its target.
    EXPECT_FALSE(fs::exists(InDemo("nowhere.LOD")));
  }
}

// A good archive is made first. A stalled second archive to the same path must fail with status 1
// and leave that file byte-equal and the folder holding only D.LOD, with no partial file beside
// it.
TEST_F(FaultMatrix, AFailedArchiveKeepsTheGoodArchiveThatWasThere) {
  ASSERT_EQ(Run({"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/D.LOD"}).status, 0);
  const std::string good = ReadFile(InDemo("ARCHIVE/D.LOD"));
  Fault("MF/Slot-1", {"archive-stall", "5000"});
  const CliResult r = Run({"--yes", "--json", "archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/D.LOD"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(ReadFile(InDemo("ARCHIVE/D.LOD")) == good) << "the good archive changed";
  EXPECT_EQ(ArchiveFolder(), (Strings{"D.LOD"}));
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["complete"], false);
  EXPECT_EQ(doc["modules"][0]["result"], "failed");
}

// Three modules in one batch, the first failing. Results come in -m order, and the error with code
// 177 is listed under the first module.
TEST_F(FaultMatrix, BatchResultsTieEveryMessageToItsModule) {
  Fault("MF/Slot-1", {"burn-event", "Burn failed"});
  const CliResult r = Run({"--yes", "--json", "load", "-m", "MF/Slot-1", "-f",
                           "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-2", "-f",
                           "FIRMWARE/XQV4052.LOD", "-m", "MF/Slot-4", "-f", "FIRMWARE/XQVDEBUG.LOD"});
  EXPECT_EQ(r.status, 1) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["complete"], false);
  EXPECT_EQ(doc["result"], "Load of firmware did not complete.");
  ASSERT_EQ(doc["modules"].size(), 3u);
  const Strings results{"failed", "complete", "complete"};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(doc["modules"][i]["result"], results[i]) << i;
  bool eventTied = false;
  for (const auto& m : doc["modules"][0]["messages"])
    eventTied = eventTied || (m.contains("code") && m["code"] == 177);
  EXPECT_TRUE(eventTied) << doc["modules"][0].dump(1);
  // Any top-level message with code 177 must name MF/Slot-1. The loop passes when no such message
  // appears at top level.
  for (const auto& m : doc["messages"]) {
    if (m.contains("code") && m["code"] == 177) {
      EXPECT_EQ(m["module"], "MF/Slot-1");
    }
  }
}

TEST_F(FaultMatrix, ASkippedModuleMeansTheRunDidNotComplete) {
  // No terminal and no --yes: the question is answered No.
  const CliResult r = Run({"--json", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(r.status, 1);
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["modules"][0]["result"], "skipped");
}

TEST_F(FaultMatrix, BuildRefusesToWriteOverItsOwnHexFile) {
  UseQuickAccessCodes();
  const std::string image = ReadFile(InDemo("FIRMWARE/XQV4051.LOD"));
  // 13 is the length of "END_HEADER:\r\n", so `hex` is the body alone, used as the build's input.
  const std::string hex = image.substr(image.find("END_HEADER:\r\n") + 13);
  dir_.Write("IN.HEX", hex);
  fs::create_symlink(dir_ / "IN.HEX", dir_ / "LINK.LOD");
  // Writing to the input itself gets .LOD appended and lands in IN.HEX.LOD with status 0.
  // LINK.LOD, a link to IN.HEX, is refused. Either way IN.HEX must keep its bytes.
  for (const std::string& output : {dir_ / "IN.HEX", dir_ / "LINK.LOD"}) {
    SCOPED_TRACE(output);
    const CliResult r = Run({"--level", "engineering", "--password-stdin", "build-lod",
                             "--model-id", "x451", "--nomenclature", "XQV4051", "--version",
                             "2.4", "--hex", dir_ / "IN.HEX", "-o", output},
                            "7093\n");
    // A name without .LOD gets it, as in the window: another file.
    if (output == dir_ / "IN.HEX")
      EXPECT_TRUE(r.status == 0 && fs::exists(dir_ / "IN.HEX.LOD")) << r.err;
    else
      EXPECT_NE(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(dir_ / "IN.HEX") == hex) << "the HEX file was changed";
  }
  // A nomenclature with a line break is refused, and no output file is left behind.
  const CliResult r = Run({"--level", "engineering", "--password-stdin", "build-lod",
                           "--model-id", "x451", "--nomenclature", "XQV\n4051", "--version",
                           "2.4", "--hex", dir_ / "IN.HEX", "-o", "OUT.LOD"},
                          "7093\n");
  EXPECT_NE(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(InDemo("OUT.LOD")));
}

// After a burn fails past the erase, a module can be brought back from its archive only with
// --recover. Faults must be cleared before the restore, or the write would fail again.
TEST_F(FaultMatrix, RecoverAModuleWhoseBurnFailedPastTheErase) {
  ASSERT_EQ(Run({"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/D.LOD"}).status, 0);
  const std::string good = Flash("MF/Slot-1");
  // The module takes the erase, then the write of the body's first block
  // fails: its image is gone.
  Fault("MF/Slot-1", {"fail-write", std::to_string(kBurnBlockWrite)});
  CliResult r = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  ASSERT_EQ(r.status, 1) << r.err;
  ASSERT_TRUE(Has(r.err, "[168]")) << r.err;
  ASSERT_EQ(Sim({"clear-faults", Demo(), "MF/Slot-1"}).status, 0);
  // No serial number to show: the list's JSON says so with null.
  EXPECT_TRUE(Entry(ListJson(), "supported", "MF/Slot-1")["serial"].is_null());

  // Without --recover and with no terminal, the question about a module with no valid firmware is
  // answered No, so status is 1.
  r = Run({"restore", "-m", "MF/Slot-1", "-f", "ARCHIVE/D.LOD"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "The instrument holds no valid firmware. Restore ARCHIVE/D.LOD (model "
                         "1105, serial number B001234) into MF/Slot-1? No"))
      << r.err;
  r = Run({"restore", "--recover", "-m", "MF/Slot-1", "-f", "ARCHIVE/D.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Restore of firmware complete.\n");
  // The recovered flash must equal what was archived, and the serial number reads B001234 again.
  EXPECT_TRUE(Flash("MF/Slot-1") == good) << "the flash is not what was archived";
  r = Run({"checksum", "-m", "MF/Slot-1"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Entry(ListJson(), "supported", "MF/Slot-1")["serial"], "B001234");
}

}  // namespace
}  // namespace tavrel::test
