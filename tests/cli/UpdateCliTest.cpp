// updates and update on the demo mainframe: what each module's default
// image would change, the update of every module that runs an older
// version, a second run that changes nothing, a dry run, a burn that fails
// in the middle of one module, modules another program holds, and whether
// the run says it changed something exactly when a module was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "DemoFaultPoints.h"
#include "DemoFixture.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// The modules of the upper list that have an image newer than theirs.
const std::vector<std::string> kOlder = {"MF/Slot-1", "MF/Slot-2", "MF/Slot-4", "Exp-1/Slot-2"};
// The second body block of MF/Slot-2's update: after the scan's writes,
// "ARCH?", "ERASE", "EVMSG?", "BURN " and the first block. The module is
// then half written.
constexpr char kSecondBurnBlockWrite[] = "10";

class UpdateCliTest : public DemoFixture {
 protected:
  nlohmann::json Json(std::vector<std::string> args, int status) const {
    args.insert(args.begin(), "--json");
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, status) << r.err << r.out;
    return nlohmann::json::parse(r.out, nullptr, false);
  }

  static std::map<std::string, nlohmann::json> ByPosition(const nlohmann::json& report) {
    std::map<std::string, nlohmann::json> rows;
    for (const auto& m : report["modules"]) rows[m["position"]] = m;
    return rows;
  }

  std::map<std::string, std::string> Flashes() const {
    std::map<std::string, std::string> flashes;
    for (const char* p : {"MF/Slot-1", "MF/Slot-2", "MF/Slot-4", "MF/Slot-5", "Exp-1/Slot-2"})
      flashes[p] = Flash(p);
    return flashes;
  }

  // A copy of the demo's images in IMAGES, with the version of one changed,
  // in its header and its parameter block alike: what the module runs is
  // then the image's version, or a later one.
  void ImageWithVersion(const std::string& name, int major, int minor) const {
    if (!fs::exists(InDemo("IMAGES"))) fs::copy(InDemo("FIRMWARE"), InDemo("IMAGES"));
    std::string image = ReadFile(InDemo("IMAGES/" + name));
    const std::size_t at = image.find("FW_VERSION:");
    ASSERT_NE(at, std::string::npos);
    image.replace(at, image.find('\r', at) - at,
                  "FW_VERSION:" + std::to_string(major) + "." + std::to_string(minor));
    // The block's minor version byte, then its major one.
    image = WithBlockBytes(image, 0x0A, {static_cast<std::uint8_t>(minor), static_cast<std::uint8_t>(major)});
    std::ofstream(InDemo("IMAGES/" + name), std::ios::binary | std::ios::trunc) << image;
  }
};

TEST_F(UpdateCliTest, UpdatesSaysWhatUpdateWouldDoToEachModule) {
  ImageWithVersion("XQV4052.LOD", 1, 1);  // MF/Slot-2 runs 1.1
  ImageWithVersion("XQV4053.LOD", 3, 0);  // Exp-1/Slot-2 runs 3.1
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> actions;
  };
  const Case cases[] = {
      {{"updates", "--image-dir", "IMAGES"},
       {{"MF/Slot-1", "update"},
        {"MF/Slot-2", "current"},
        {"MF/Slot-4", "update"},
        {"MF/Slot-5", "no-image"},
        {"Exp-1/Slot-2", "newer-installed"},
        {"MF/Slot-3", "not-in-debug-mode"},
        {"Exp-1/Slot-1", "not-in-debug-mode"}}},
      {{"updates", "--image-dir", "IMAGES", "--allow-downgrade"},
       {{"Exp-1/Slot-2", "downgrade"}, {"MF/Slot-2", "current"}}},
      {{"updates"}, {{"MF/Slot-2", "update"}, {"Exp-1/Slot-2", "update"}}},
  };
  for (const Case& c : cases) {
    const auto rows = ByPosition(Json(c.args, 1));
    for (const auto& [position, action] : c.actions)
      EXPECT_EQ(rows.at(position)["action"], action) << position;
  }
  const auto rows = ByPosition(Json({"updates"}, 1));
  EXPECT_EQ(rows.at("MF/Slot-1")["version"], "2.3");
  EXPECT_EQ(rows.at("MF/Slot-1")["image_version"], "2.4");
  EXPECT_EQ(rows.at("MF/Slot-1")["image_model"], 1105);
  EXPECT_EQ(rows.at("MF/Slot-1")["image"], InDemo("FIRMWARE/XQV4051.LOD"));
  EXPECT_EQ(rows.at("MF/Slot-5")["reason"],
            "no default image: " + InDemo("FIRMWARE/XQV4054.LOD") + " not found");

  // A module of the lower list that runs an older version says how to
  // switch it into its debugger; one that runs the image's version does not.
  EXPECT_EQ(rows.at("MF/Slot-3")["reason"], "not in debug mode: tavrel-cli debug -m MF/Slot-3");
  EXPECT_EQ(rows.at("MF/Slot-3")["image_newer"], true);
  EXPECT_EQ(rows.at("Exp-1/Slot-1")["reason"], "not in debug mode");
  EXPECT_EQ(rows.at("Exp-1/Slot-1")["image_newer"], false);

  // An image that a load would refuse is no image, and says why; what the
  // check showed names the module.
  std::ofstream(InDemo("FIRMWARE/XQV4054.LOD")) << "not a header\r\n";
  const CliResult brokenRun = Run({"--json", "updates"});
  const nlohmann::json brokenDoc = nlohmann::json::parse(brokenRun.out, nullptr, false);
  const auto broken = ByPosition(brokenDoc);
  EXPECT_EQ(broken.at("MF/Slot-5")["action"], "no-image");
  EXPECT_NE(broken.at("MF/Slot-5")["reason"].get<std::string>().find(
                "is not a sound load image for this module: message "),
            std::string::npos)
      << broken.at("MF/Slot-5");
  const unsigned code = broken.at("MF/Slot-5")["code"];
  bool named = false;
  for (const auto& m : brokenDoc["messages"])
    named = named || (m.value("code", 0u) == code && m.value("module", "") == "MF/Slot-5");
  EXPECT_TRUE(named) << brokenDoc["messages"];
  EXPECT_NE(brokenRun.err.find("MF/Slot-5: Tavrel - Error [" + std::to_string(code) + "]"),
            std::string::npos)
      << brokenRun.err;

  // Nothing to update: exit status 0.
  fs::remove_all(InDemo("FIRMWARE"));
  fs::create_directory(InDemo("FIRMWARE"));
  EXPECT_EQ(Run({"updates"}).status, 0);
}

TEST_F(UpdateCliTest, UpdateWritesTheOlderModulesOnceAndASecondRunNothing) {
  const nlohmann::json first = Json({"--yes", "update", "--all"}, 0);
  EXPECT_TRUE(first["changed"]);
  const auto rows = ByPosition(first);
  const std::regex archiveName(R"(XQV4051-B001234-2\.3-\d{8}T\d{6}Z\.LOD)");
  EXPECT_TRUE(std::regex_match(fs::path(rows.at("MF/Slot-1")["archive"].get<std::string>())
                                   .filename().string(),
                               archiveName))
      << rows.at("MF/Slot-1");
  EXPECT_EQ(rows.at("MF/Slot-1")["version_before"], "2.3");
  EXPECT_EQ(rows.at("MF/Slot-1")["version_after"], "2.4");
  for (const std::string& p : kOlder) {
    EXPECT_EQ(rows.at(p)["result"], "complete") << p;
    EXPECT_EQ(rows.at(p)["written"], true) << p;
    EXPECT_EQ(rows.at(p)["checksum"]["result"], "good") << p;
    EXPECT_TRUE(fs::exists(rows.at(p)["archive"].get<std::string>())) << p;
  }
  EXPECT_EQ(rows.at("MF/Slot-5")["result"], "unchanged");
  // Every module has its row: one that runs its application is left alone
  // and says how to make it updatable.
  EXPECT_EQ(rows.at("MF/Slot-3")["result"], "unchanged");
  EXPECT_EQ(rows.at("MF/Slot-3")["written"], false);
  EXPECT_EQ(rows.at("MF/Slot-3")["reason"], "not in debug mode: tavrel-cli debug -m MF/Slot-3");
  EXPECT_EQ(ArchiveFolder().size(), kOlder.size());

  const auto flashes = Flashes();
  const nlohmann::json second = Json({"--yes", "update", "--all"}, 0);
  EXPECT_FALSE(second["changed"]);
  EXPECT_EQ(second["result"],
            "Nothing to update: every chosen module runs the version of its image or a later one, "
            "or has no image.");
  for (const auto& [position, row] : ByPosition(second))
    EXPECT_EQ(row["result"], "unchanged") << position;
  EXPECT_EQ(ByPosition(second).at("MF/Slot-1")["action"], "current");
  EXPECT_EQ(Flashes(), flashes);
  EXPECT_EQ(ArchiveFolder().size(), kOlder.size());
}

TEST_F(UpdateCliTest, DryRunPrintsThePlanAndTouchesNothing) {
  const auto flashes = Flashes();
  const CliResult r = Run({"--yes", "update", "--all", "--dry-run"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("expected duration"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("MF/Slot-1: would archive into " + InDemo("ARCHIVE/XQV4051-B001234-2.3-")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Dry run: nothing was erased, burnt or written."), std::string::npos);
  EXPECT_EQ(Flashes(), flashes);
  EXPECT_TRUE(ArchiveFolder().empty());
}

TEST_F(UpdateCliTest, ABurnThatFailsRestoresThatModuleAndTheNextIsStillUpdated) {
  const std::string before = Flash("MF/Slot-2");
  Fault("MF/Slot-2", {"fail-write", kSecondBurnBlockWrite});
  const auto rows = ByPosition(Json({"--yes", "update", "--all"}, 1));
  const nlohmann::json& failed = rows.at("MF/Slot-2");
  EXPECT_EQ(failed["result"], "failed");
  EXPECT_NE(failed["note"].get<std::string>().find("archive " + failed["archive"].get<std::string>() +
                                                   " restored"),
            std::string::npos)
      << failed;
  EXPECT_EQ(failed["version_after"], "1.1");
  EXPECT_EQ(Flash("MF/Slot-2"), before);
  EXPECT_EQ(rows.at("MF/Slot-4")["result"], "complete");
  EXPECT_EQ(rows.at("MF/Slot-4")["version_after"], "1.1");
  const CliResult checksum = Run({"checksum", "-m", "MF/Slot-2"});
  EXPECT_NE(checksum.out.find("No checksum error detected."), std::string::npos) << checksum.out;
}

TEST_F(UpdateCliTest, UpdateNeedsItsModulesNamed) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {{"update"}, 2, "update takes either -m POS ... or --all"},
      {{"update", "--all", "-m", "MF/Slot-1"}, 2, "update takes either -m POS ... or --all"},
      {{"update", "--all", "--image-dir", "nowhere"}, 2, "--image-dir nowhere: no such folder"},
      {{"update", "-m", "MF/Slot-9"}, 2, "position MF/Slot-9 names no module"},
      {{"--yes", "update", "-m", "MF/Slot-5"}, 1, "Nothing was updated: a chosen module has no sound image."},
      // Named, a module that runs its application is not updated, and says
      // how it can be.
      {{"--yes", "update", "-m", "MF/Slot-3"}, 1, "MF/Slot-3: not in debug mode: tavrel-cli debug -m MF/Slot-3"},
      {{"--yes", "update", "-m", "MF/Slot-7"}, 1, "MF/Slot-7: no record in TAVREL.DAT"},
      // One that runs its image's version already needs nothing.
      {{"--yes", "update", "-m", "Exp-1/Slot-1"}, 0, "Exp-1/Slot-1: not-in-debug-mode, not in debug mode"},
  };
  for (const Case& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
    EXPECT_NE((r.err + r.out).find(c.said), std::string::npos) << r.err << r.out;
  }
}

// A module another program holds (181) cannot be asked what it runs: it is
// a failed row of updates and update, never left out.
TEST_F(UpdateCliTest, ModulesAnotherProgramHoldsAreFailedRows) {
  Fault("MF/Slot-1", {"held-by-other"});
  const auto planned = ByPosition(Json({"updates"}, 1));
  EXPECT_EQ(planned.at("MF/Slot-1")["action"], "in-use");
  EXPECT_NE(planned.at("MF/Slot-1")["reason"].get<std::string>().find("message 181"), std::string::npos);

  const nlohmann::json run = Json({"--yes", "update", "--all"}, 1);
  const auto rows = ByPosition(run);
  EXPECT_EQ(rows.at("MF/Slot-1")["result"], "failed");
  EXPECT_EQ(rows.at("MF/Slot-1")["written"], false);
  for (const char* p : {"MF/Slot-2", "MF/Slot-4", "Exp-1/Slot-2"})
    EXPECT_EQ(rows.at(p)["result"], "complete") << p;
  EXPECT_TRUE(run["changed"]);
  EXPECT_EQ(run["result"], "Not every chosen module was updated: MF/Slot-1 could not be.");

  // Nothing else left to do: still not a success while it is held.
  const nlohmann::json again = Json({"--yes", "update", "--all"}, 1);
  EXPECT_FALSE(again["changed"]);
  EXPECT_EQ(again["result"], "Nothing was updated: not every chosen module could be updated.");
  const CliResult text = Run({"--yes", "update", "-m", "MF/Slot-1"});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("MF/Slot-1: in use by another program (message 181"), std::string::npos)
      << text.out;
}

// changed says whether a module was written: its erase began, whatever came
// of the write. An archive that cannot be written, or whose name another
// program took meanwhile, leaves the module as it was and says which file
// and why.
TEST_F(UpdateCliTest, ChangedOnlyWhenAModuleWasWritten) {
  struct Case {
    const char* name;
    const char* position;
    std::vector<std::string> fault;  // none: empty
    const char* shell;  // a shell line to run tavrel-cli under; null: as it is
    bool takeArchiveName;  // another program makes a file under the archive's name as it is read
    bool written;
    unsigned code;         // the message the module's row carries; 0: none looked for
    const char* archive;   // the start of the archive's name, in the message's detail
    const char* reason;    // in the message's detail
  };
  const Case cases[] = {
      {"archive folder full", "MF/Slot-1", {}, "trap '' XFSZ; ulimit -f 60; exec \"$0\" \"$@\"",
       false, false, 152, "ARCHIVE/XQV4051-B001234-2.3-", "File too large"},
      // The first read of "ARCH?": after the scan's and the checksum query's.
      {"archive name taken while the module is read", "MF/Slot-2", {"pause-read", "4"}, nullptr,
       true, false, 151, "ARCHIVE/XQV4052-B001235-1.1-", "File exists"},
      {"burn fails after the erase", "MF/Slot-1", {"fail-write", kArchiveLoadBurnBlockWrite},
       nullptr, false, true, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.fault.empty()) Fault(c.position, c.fault);
    const std::string before = Flash(c.position);
    CliRun run = RunOf({"--json", "--yes", "update", "-m", c.position});
    if (c.shell != nullptr) {
      run.args.insert(run.args.begin(), {"-c", c.shell, CliProgram()});
      run.program = "/bin/bash";
    }
    // Another program, as the module's read pauses: takes the name, lets
    // the read go on.
    std::string theirs;
    const std::string paused = InDemo("frame0-slot2.paused");
    auto takeName = [&] {
      if (!theirs.empty() || !fs::exists(paused)) return false;
      for (const auto& e : fs::directory_iterator(InDemo("ARCHIVE"))) {
        const std::string name = e.path().filename().string();
        const std::size_t part = name.find(".part-");
        if (name[0] == '.' && part != std::string::npos) theirs = InDemo("ARCHIVE/" + name.substr(1, part - 1));
      }
      if (!theirs.empty()) std::ofstream(theirs) << "theirs";
      fs::remove(paused);
      return false;
    };
    const CliResult r = c.takeArchiveName ? RunCliSignalledWhen(run, takeName, SIGTERM) : RunCli(run);
    if (!c.fault.empty()) {
      ASSERT_EQ(Sim({"clear-faults", Demo(), c.position}).status, 0);
    }
    EXPECT_EQ(r.status, 1) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << r.out << r.err;
    const nlohmann::json row = ByPosition(doc).at(c.position);
    EXPECT_EQ(row["result"], "failed");
    EXPECT_EQ(row["written"], c.written);
    EXPECT_EQ(doc["changed"], c.written);
    if (!c.written) {
      EXPECT_EQ(Flash(c.position), before);
    }
    if (c.takeArchiveName) {
      ASSERT_FALSE(theirs.empty());
      EXPECT_EQ(ReadFile(theirs), "theirs");
    }
    if (c.code == 0) continue;
    bool said = false;
    for (const auto& m : row["messages"]) {
      const std::string detail = m.value("detail", "");
      said = said || (m.value("code", 0u) == c.code && detail.rfind(InDemo(c.archive), 0) == 0 &&
                      detail.find(c.reason) != std::string::npos &&
                      m.value("module", "") == c.position);
    }
    EXPECT_TRUE(said) << row["messages"];
    EXPECT_NE(r.err.find(std::string(c.position) + ": Tavrel - Error [" + std::to_string(c.code) + "]"),
              std::string::npos)
        << r.err;
  }
}

// What a killed update left in an archive folder of the user's own (part
// files a day old) goes when the next update begins; a fresh one, perhaps
// being written, stays.
TEST_F(UpdateCliTest, StalePartFilesInTheArchiveFolderGo) {
  const std::string own = InDemo("OWN");
  fs::create_directory(own);
  const std::string stale = own + "/.XQV4051-B001234-2.3-20261212T101010Z.LOD.part-AbC123";
  const std::string fresh = own + "/.XQV4051-B001234-2.3-20261213T101010Z.LOD.part-XyZ789";
  std::ofstream(stale) << "S3";
  std::ofstream(fresh) << "S3";
  const std::time_t twoDaysAgo = std::time(nullptr) - 2 * 24 * 3600;
  const utimbuf times{twoDaysAgo, twoDaysAgo};
  ASSERT_EQ(::utime(stale.c_str(), &times), 0);

  const CliResult dry = Run({"--yes", "--dry-run", "update", "-m", "MF/Slot-1", "--archive-dir", own});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(fs::exists(stale)) << "a dry run deletes nothing";
  const CliResult r = Run({"--yes", "update", "-m", "MF/Slot-1", "--archive-dir", own});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
}

}  // namespace
}  // namespace tavrel::test
