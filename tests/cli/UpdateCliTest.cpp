// updates and update on the demo mainframe: what each module's default
// image would change, the update of every module that runs an older
// version, a second run that changes nothing, a dry run, and a burn that
// fails in the middle of one module.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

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

  // An image that a load would refuse is no image, and says why.
  std::ofstream(InDemo("FIRMWARE/XQV4054.LOD")) << "not a header\r\n";
  const auto broken = ByPosition(Json({"updates"}, 1));
  EXPECT_EQ(broken.at("MF/Slot-5")["action"], "no-image");
  EXPECT_NE(broken.at("MF/Slot-5")["reason"].get<std::string>().find(
                "is not a sound load image for this module: message "),
            std::string::npos)
      << broken.at("MF/Slot-5");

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
    EXPECT_TRUE(fs::exists(rows.at(p)["archive"].get<std::string>())) << p;
  }
  EXPECT_EQ(rows.at("MF/Slot-5")["result"], "unchanged");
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
      {{"update", "-m", "MF/Slot-3"}, 2, "MF/Slot-3"},
      {{"--yes", "update", "-m", "MF/Slot-5"}, 1, "Nothing was updated: a chosen module has no sound image."},
  };
  for (const Case& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
    EXPECT_NE((r.err + r.out).find(c.said), std::string::npos) << r.err << r.out;
  }
}

}  // namespace
}  // namespace tavrel::test
