// Signals during the long transfers of tavrel-cli: SIGINT stops the run at
// the next block with the module's state said and nothing half-written
// left; SIGKILL can leave nothing under the archive's name that passes for
// a whole archive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <filesystem>
#include <fstream>
#include <memory>

#include "CliFixture.h"
#include "SimMainframe.h"
#include "lodfile/ArchiveDigest.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/StdioFile.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// Base address handed to both MakeImage and S3Body, so the module's image and the firmware file's
// S3 records start at the same place.
constexpr std::uint32_t kBase = 0x4020000;
// Serial number for the starting image, built from bit fields: 1<<27 is 0x8000000 and 31<<22 is
// 0x7C00000, so with the low 2 the value is 0xFC00002.
constexpr std::uint32_t kB000002 = 1u << 27 | 31u << 22 | 2;

// Describes frame 0 with one module in slot 2 whose firmware_version matches the 3.4 image.
// flash_size takes the image size so that the image fills the flash.
std::string Mainframe(std::uint32_t flashSize) {
  return "frames:\n"
         "  - number: 0\n"
         "    modules:\n"
         "      - slot: 2\n"
         "        manufacturer_id: 4020\n"
         "        model_code: 0x101\n"
         "        mode: debug\n"
         "        debugger: DEBUGGER 1.6\n"
         "        application: XQV-101 {version}\n"
         "        firmware_version: \"3.4\"\n"
         "        flash_size: " + std::to_string(flashSize) + "\n";
}

// Runs tavrel-cli against a SimMainframe in the fixture's folder and sends it a signal once a
// predicate on the files turns true.
class Interrupt : public CliFixture {
 protected:
  // Each test calls this first. It makes the mainframe, writes the 3.4 image into slot 2, and puts
  // a 4.1 image of the same size in FIRMWARE/NEW.LOD, so a load rewrites the whole image.
  void Prepare(std::uint32_t imageSize) {
    mf_ = std::make_unique<SimMainframe>(Mainframe(imageSize));
    image_ = MakeImage({.major = 3, .minor = 4, .modelWord = 0x101, .serial = kB000002,
                        .base = kBase, .size = imageSize});
    mf_->WriteFlash(0, 2, image_);
    fs::create_directories(dir_ / "ARCHIVE");
    fs::create_directories(dir_ / "FIRMWARE");
    fs::create_directories(dir_ / "tmp");
    // Model 257 here and MODEL_ID:257 below both equal model_code 0x101, so the catalog entry
    // matches the module.
    dir_.Write("TAVREL.DAT", "4020,Vandelorn,257,XQV-101,NONE,Y\n");
    dir_.Write("tavrel.conf", "visa_library = " + SimLibrary() + "\nfirmware_dir = " +
                                  (dir_ / "FIRMWARE") + "\n");
    const auto next = MakeImage({.major = 4, .minor = 1, .modelWord = 0x101, .base = kBase,
                                 .size = imageSize});
    // Header lines end in CRLF and are closed by END_HEADER:, then come the S3 data records and an
    // S7 record that ends the file.
    dir_.Write("FIRMWARE/NEW.LOD",
               "MODEL_ID:257\r\nNOMENCLATURE:XQV-101\r\nFILE_TYPE:LOAD\r\nFW_VERSION:4.1\r\n"
               "END_HEADER:\r\n" + S3Body(next, kBase) + "S70500000000FA\n");
    // Points the CLI at this mainframe and at the fixture's own tmp, so Folder("tmp") sees only
    // what this run left.
    extraEnv_ = {{"TAVREL_SIM_DIR", mf_->Dir()}, {"TMPDIR", dir_ / "tmp"}};
  }

  std::string Flash() const { return mf_->ReadFile("frame0-slot2.flash"); }
  // The erase or the burn has begun: the module's parameter block is no
  // longer the one it started with (the burn writes the flash file as it
  // goes, so an erased head may not be seen).
  bool WriteBegun() const {
    // If the flash file is shorter than 77 bytes the read fails, `in` is false and the write does
    // not count as begun.
    std::ifstream in(mf_->Path("frame0-slot2.flash"), std::ios::binary);
    std::string head(77, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in && head != std::string(image_.begin(), image_.begin() + 77);
  }
  bool PartialArchiveExists() const {
    // True once a name beginning with ".X.LOD" appears, that is, the archive is being written
    // under a name other than X.LOD. Throws if ARCHIVE is missing, since no error_code is passed.
    for (const auto& e : fs::directory_iterator(dir_ / "ARCHIVE"))
      if (e.path().filename().string().rfind(".X.LOD", 0) == 0) return true;
    return false;
  }
  // Sorted names with the digest catalog left out, so the catalog never counts as a leftover.
  std::vector<std::string> Folder(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / relative))
      if (e.path().filename() != kArchiveCatalogName) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Whole means the header parses and CheckLodBody finds the body Sound. A file that cannot be
  // opened fails.
  static bool WholeArchive(const std::string& path) {
    UniqueFile file = OpenFile(path, "rb");
    CFileHeader header;
    return file && header.ReadHeader(file.get()) && CheckLodBody(file.get()) == BodyCheck::Sound;
  }

  std::unique_ptr<SimMainframe> mf_;
  std::vector<std::uint8_t> image_;
};

TEST_F(Interrupt, SigintDuringTheBurnNamesTheArchiveToRestore) {
  Prepare(0x100000);
  // SIGINT is sent as soon as the flash head differs from the image, which is while the burn is
  // under way.
  const CliResult r = RunCliSignalledWhen(
      RunOf({"--yes", "archive-load", "-m", "2", "-a", "ARCHIVE/X.LOD", "-f", "FIRMWARE/NEW.LOD"}),
      [this] { return WriteBegun(); }, SIGINT);
  // 130 is 128 plus SIGINT (2), the status this test expects from a run stopped by SIGINT.
  EXPECT_EQ(r.status, 130) << r.out << r.err;
  EXPECT_NE(r.out.find("2: burn interrupted, restore from ARCHIVE/X.LOD\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("[198]"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Archive and load of firmware did not complete."), std::string::npos);
  EXPECT_TRUE(WholeArchive(dir_ / "ARCHIVE/X.LOD"));
  EXPECT_EQ(Folder("ARCHIVE"), (std::vector<std::string>{"X.LOD"}));
  EXPECT_TRUE(Folder("tmp").empty());

  // The archive it names brings the module back.
  const CliResult restore = Run({"restore", "--recover", "-m", "2", "-f", "ARCHIVE/X.LOD"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  // Only the first image_.size() bytes are compared, that is, the span the image covers.
  EXPECT_EQ(Flash().substr(0, image_.size()), std::string(image_.begin(), image_.end()));
}

TEST_F(Interrupt, SigintDuringAnArchiveLeavesNoArchive) {
  // A 16 MiB image, sixteen times the burn test's, so the archive's read goes on after its partial
  // file appears and the signal can land mid-transfer.
  Prepare(0x1000000);
  const CliResult r = RunCliSignalledWhen(RunOf({"archive", "-m", "2", "-f", "ARCHIVE/X.LOD"}),
                                          [this] { return PartialArchiveExists(); }, SIGINT);
  EXPECT_EQ(r.status, 130) << r.out << r.err;
  EXPECT_NE(r.err.find("[197]"), std::string::npos) << r.err;
  EXPECT_TRUE(Folder("ARCHIVE").empty());
  // The archive only reads, so the flash must still start with the original image.
  EXPECT_EQ(Flash().substr(0, 0x100), std::string(image_.begin(), image_.begin() + 0x100));
}

TEST_F(Interrupt, SigkillDuringAnArchiveLeavesNothingThatPassesForAnArchive) {
  Prepare(0x1000000);
  const CliResult r = RunCliSignalledWhen(RunOf({"archive", "-m", "2", "-f", "ARCHIVE/X.LOD"}),
                                          [this] { return PartialArchiveExists(); }, SIGKILL);
  // 128 + SIGKILL (9) gives 137.
  EXPECT_EQ(r.status, 128 + SIGKILL);
  // Whatever the kill left under another name, the archive's own name holds
  // nothing, or a whole archive.
  EXPECT_TRUE(!fs::exists(dir_ / "ARCHIVE/X.LOD") || WholeArchive(dir_ / "ARCHIVE/X.LOD"));
  // Any other name must not end in ".LOD". For example, ".X.LOD.part" passes but ".X.LOD" fails,
  // because find gives 2 and size-4 is also 2.
  for (const std::string& name : Folder("ARCHIVE"))
    EXPECT_TRUE(name == "X.LOD" || name.find(".LOD") != name.size() - 4) << name;
}

// A stop asked for while one module answers Checksum ends the run there:
// the next module is not asked, and the run says so.
TEST_F(Interrupt, SigintDuringChecksumEndsBeforeTheNextModule) {
  Prepare(0x1000);
  // Replaces Prepare's mainframe with one holding slots 2 and 3. The files Prepare wrote in dir_
  // stay.
  mf_ = std::make_unique<SimMainframe>(Mainframe(0x1000) +
                                       "      - slot: 3\n"
                                       "        manufacturer_id: 4020\n"
                                       "        model_code: 0x101\n"
                                       "        mode: debug\n"
                                       "        debugger: DEBUGGER 1.6\n"
                                       "        application: XQV-101 {version}\n"
                                       "        firmware_version: \"3.4\"\n"
                                       "        flash_size: 4096\n");
  mf_->WriteFlash(0, 2, image_);
  mf_->WriteFlash(0, 3, image_);
  // Index 0 is TAVREL_SIM_DIR, set by Prepare; without this the CLI would still talk to the
  // discarded mainframe.
  extraEnv_[0].second = mf_->Dir();
  // The first module's last write of a whole run is its checksum query.
  ASSERT_EQ(mf_->Tool({"fault", mf_->Dir(), "0/2", "count-accesses"}), 0);
  // A clean run under count-accesses leaves slot 2's write count in frame0-slot2.writes.
  ASSERT_EQ(Run({"checksum", "-m", "2", "-m", "3"}).status, 0);
  const std::string writes = mf_->ReadFile("frame0-slot2.writes");
  ASSERT_GT(std::atoi(writes.c_str()), 0);
  ASSERT_EQ(mf_->Tool({"clear-faults", mf_->Dir(), "0/2"}), 0);
  // Pausing before that count's write holds slot 2 at its checksum query, and the paused marker
  // file appears.
  ASSERT_EQ(mf_->Tool({"fault", mf_->Dir(), "0/2", "pause-write", std::to_string(std::atoi(writes.c_str()))}), 0);
  const std::string paused = mf_->Path("frame0-slot2.paused");
  // Shared by the predicate and the release thread, so it is atomic.
  std::atomic<bool> signalled{false};
  // Waits until SIGINT is due, then removes the marker 200 ms later so slot 2 answers while the
  // stop is already pending.
  std::thread release([&] {
    while (!signalled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The signal is on its way: let the module answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::error_code ec;
    fs::remove(paused, ec);
  });
  const CliResult r = RunCliSignalledWhen(RunOf({"checksum", "-m", "2", "-m", "3"}),
                                          [&] {
                                            if (!fs::exists(paused)) return false;
                                            signalled = true;
                                            return true;
                                          },
                                          SIGINT);
  // Set again in case the predicate never fired, so that the release loop ends and join cannot
  // hang.
  signalled = true;
  release.join();
  EXPECT_EQ(r.status, 130) << r.out << r.err;
  // Slot 2's answer is still reported, while slot 3 is reported as skipped and never checked.
  EXPECT_NE(r.out.find("2: No checksum error detected."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3: skipped"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("3: No checksum error"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tavrel::test
