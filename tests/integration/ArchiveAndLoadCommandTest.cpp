// Archive and load on the simulated mainframe: every module's archive is
// saved before its flash is written, and a failed archive ends the command.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandWorld.h"
#include "engine/Commands.h"

namespace tavrel {
namespace {

using test::Serial;
using Strings = std::vector<std::string>;

class ArchiveAndLoad : public test::CommandWorld {
 protected:
  // Queues the three answers one module needs, in the order they are asked: the archive to save,
  // the firmware to load, and Yes to the question.
  void AnswerModule(const std::string& archive) {
    port.AnswerFile(archive);
    port.AnswerFile(FirmwareFile());
    port.AnswerYesNo(Answer::Yes);
  }
  // Archive(2) gives ArchiveDir() + "/slot2.LOD".
  std::string Archive(int slot) const { return ArchiveDir() + "/slot" + std::to_string(slot) + ".LOD"; }
};

TEST_F(ArchiveAndLoad, SavesEachArchiveBeforeWritingTheModule) {
  Start();
  Select({2, 4});
  AnswerModule(Archive(2));
  AnswerModule(Archive(4));
  std::vector<std::string> archivesAtLoad;
  // Runs at the start of each load and records which archives exist at that moment.
  port.onLoadStart = [&] {
    std::string present;
    for (int slot : {2, 4})
      if (std::filesystem::exists(Archive(slot))) present += std::to_string(slot);
    archivesAtLoad.push_back(present);
  };
  OnArchiveAndLoad(app);

  // Every dialog is answered for all modules before any work starts; then each module is archived
  // and loaded in turn, and the modules are rescanned once at the end.
  EXPECT_EQ(Steps(), (Strings{"File Save slot: 2 as ...", "File Load slot: 2 from ...", "YesNo",
                              "File Save slot: 4 as ...", "File Load slot: 4 from ...", "YesNo",
                              "ArchiveOpen", "LoadOpen", "ArchiveOpen", "LoadOpen", "ScanOpen",
                              "Lists", "Beep",
                              "MessageBox Archive and load of firmware complete."}))
      << port.Transcript();
  // "2" at slot 2's load and "24" at slot 4's load: each module's archive already existed before
  // its own flash was written.
  EXPECT_EQ(archivesAtLoad, (Strings{"2", "24"}));
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions));
  EXPECT_EQ(Flash(4), NewImage(Serial('B', 4), kFileOptions));
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_TRUE(port.IsMainWindowEnabled());
}

TEST_F(ArchiveAndLoad, CancelledSaveOrOpenLeavesTheModuleAlone) {
  Start();
  Select({2, 4});
  // std::nullopt stands for a cancelled dialog, so slot 2 is never asked for a firmware file.
  port.AnswerFile(std::nullopt);  // no save: no open dialog for slot 2
  port.AnswerFile(Archive(4));
  port.AnswerFile(std::nullopt);  // archive chosen, firmware not
  OnArchiveAndLoad(app);
  // Nothing worked on; the end says so.
  EXPECT_EQ(Steps(), (Strings{"File Save slot: 2 as ...", "File Save slot: 4 as ...",
                              "File Load slot: 4 from ...", "Beep",
                              "MessageBox Archive and load of firmware did not complete."}))
      << port.Transcript();
  // Slot 4's archive is never written because its firmware was not chosen.
  EXPECT_FALSE(std::filesystem::exists(Archive(4)));
  EXPECT_EQ(Flash(4), FirstImage(4));
}

TEST_F(ArchiveAndLoad, FailedArchiveEndsTheCommandAndLeavesTheRestUntouched) {
  // The stall on slot 4 makes its archive read fail with 149. The command ends there, so slot 6 is
  // never opened and no rescan follows.
  Fault(4, {"archive-stall", "100"});
  Start();
  Select({2, 4, 6});
  for (int slot : {2, 4, 6}) AnswerModule(Archive(slot));
  OnArchiveAndLoad(app);
  EXPECT_EQ(Steps(), (Strings{"File Save slot: 2 as ...", "File Load slot: 2 from ...", "YesNo",
                              "File Save slot: 4 as ...", "File Load slot: 4 from ...", "YesNo",
                              "File Save slot: 6 as ...", "File Load slot: 6 from ...", "YesNo",
                              "ArchiveOpen", "LoadOpen", "ArchiveOpen", "VisaError 149", "Beep",
                              "MessageBox Archive and load of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions));
  EXPECT_EQ(Flash(4), FirstImage(4));
  EXPECT_EQ(Flash(6), FirstImage(6));
  EXPECT_FALSE(std::filesystem::exists(Archive(6)));
  EXPECT_FALSE(Rescanned());
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_TRUE(port.IsMainWindowEnabled());
}

TEST_F(ArchiveAndLoad, AnImageTheModuleFindsBadFailsAndItsArchiveGoesBack) {
  // Sound to every check of ours; only its last word, the checksum the
  // module compares with its own sum, is wrong.
  std::vector<std::uint8_t> image = NewImage(0, kFileOptions);
  // Flipping bits of the last byte changes only that final checksum word.
  image[image.size() - 1] ^= 0x5A;
  WriteLod("FIRMWARE/XQV-101.LOD", FirmwareHeader(), image);
  TestRunOptions().restoreOnFailure = true;
  Start();
  Select({2});
  AnswerModule(Archive(2));
  OnArchiveAndLoad(app);
  TestRunOptions() = RunOptions{};
  ASSERT_EQ(port.outcomes.size(), 1u) << port.Transcript();
  // An rfind at position 0 that returns 0 means the outcome starts with this text.
  EXPECT_EQ(port.outcomes[0].rfind("2 failed: the module reports a checksum error (checksum ", 0), 0u)
      << port.outcomes[0];
  EXPECT_NE(port.outcomes[0].find("; archive " + Archive(2) + " restored"), std::string::npos)
      << port.outcomes[0];
  // No "restored," in the text: nothing is added after the restore note.
  EXPECT_EQ(port.outcomes[0].find("restored,"), std::string::npos) << "the restore is sound";
  EXPECT_EQ(Flash(2), FirstImage(2));
  EXPECT_EQ(Boxes().back(), "Archive and load of firmware did not complete.");
}

}  // namespace
}  // namespace tavrel
