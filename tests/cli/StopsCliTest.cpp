// How a run that ends badly leaves a module, and what the next run says of
// it: a write that cannot be recorded does not begin, a write that ended
// with part of an image is warned of until the module is written again and
// is not "current" to update, and a recovery cannot make a module another
// one at the standard level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

class Stops : public DemoFixture {
 protected:
  std::string HistoryPath() const { return StateDir() + "/tavrel/history.jsonl"; }
  static std::string Both(const CliResult& r) { return r.out + r.err; }
};

TEST_F(Stops, AWriteWhoseStartCannotBeRecordedDoesNotBegin) {
  fs::create_directories(HistoryPath());  // a folder where the file belongs
  const std::string before = Flash("MF/Slot-1");
  const CliResult refused = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(refused.status, 1) << Both(refused);
  EXPECT_NE(Both(refused).find("the history file could not record the start of the write, the instrument "
                               "was not written"),
            std::string::npos)
      << Both(refused);
  EXPECT_NE(refused.err.find("--without-history"), std::string::npos) << refused.err;
  EXPECT_EQ(Flash("MF/Slot-1"), before);

  // Said explicitly, the write goes ahead without a record.
  const CliResult forced =
      Run({"--yes", "--without-history", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(forced.status, 0) << Both(forced);
  EXPECT_NE(Flash("MF/Slot-1"), before);
}

TEST_F(Stops, AFailedBurnIsWarnedOfAndUpdatedUntilTheModuleIsWrittenAgain) {
  ASSERT_EQ(Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"}).status, 0);
  const CliResult current = Run({"--json", "updates"});
  ASSERT_NE(current.out.find("\"current\""), std::string::npos) << current.out;

  Fault("MF/Slot-1", {"burn-event", "Burn failed"});
  const CliResult failed = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(failed.status, 1) << Both(failed);
  ASSERT_EQ(Sim({"clear-faults", Demo(), "MF/Slot-1"}).status, 0);

  // Every start names it, the history says where to restore from, and
  // update does not take the module for current.
  const CliResult list = Run({"list"});
  EXPECT_NE(Both(list).find("failed during the write; the module may hold part of an image"), std::string::npos)
      << Both(list);
  const CliResult history = Run({"history"});
  EXPECT_NE(history.out.find("possibly holding part of an image, restore from "), std::string::npos)
      << history.out;
  const nlohmann::json rows = nlohmann::json::parse(Run({"--json", "updates"}).out, nullptr, false);
  ASSERT_TRUE(rows.contains("modules")) << rows;
  for (const auto& row : rows["modules"]) {
    if (row["position"] == "MF/Slot-1") {
      EXPECT_EQ(row["action"], "update") << row;
    }
  }

  // The update writes it again; then nothing more is said.
  const CliResult update = Run({"--yes", "update", "-m", "MF/Slot-1"});
  EXPECT_EQ(update.status, 0) << Both(update);
  EXPECT_EQ(Both(Run({"list"})).find("failed during the write"), std::string::npos);
}

TEST_F(Stops, ARecoveryThatWouldMakeTheModuleAnotherOneNeedsTheServiceLevel) {
  // The history knows both modules; then MF/Slot-1 loses its image.
  ASSERT_EQ(Run({"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/ONE.LOD"}).status, 0);
  ASSERT_EQ(Run({"archive", "-m", "MF/Slot-2", "-f", "ARCHIVE/TWO.LOD"}).status, 0);
  {
    std::ofstream blank(InDemo("frame0-slot1.flash"), std::ios::binary | std::ios::trunc);
    blank << std::string(Flash("MF/Slot-2").size(), '\xff');
  }
  const std::string blank = Flash("MF/Slot-1");
  const CliResult other = Run({"--yes", "restore", "--recover", "-m", "MF/Slot-1", "-f", "ARCHIVE/TWO.LOD"});
  EXPECT_EQ(other.status, 1) << Both(other);
  EXPECT_NE(Both(other).find("needs the service level"), std::string::npos) << Both(other);
  EXPECT_EQ(Flash("MF/Slot-1"), blank);

  // Its own archive goes back at the standard level.
  const CliResult own = Run({"--yes", "restore", "--recover", "-m", "MF/Slot-1", "-f", "ARCHIVE/ONE.LOD"});
  EXPECT_EQ(own.status, 0) << Both(own);
}

}  // namespace
}  // namespace tavrel::test
