// The firmware commands under faults and odd choices on the simulated
// mainframe: nothing a user relies on is lost, and a run reads complete
// only when every module it was asked for is.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "CommandWorld.h"
#include "lodfile/ArchiveDigest.h"
#include "engine/Commands.h"
#include "engine/InstrumentListRefresh.h"
#include "engine/RecoveryQuestion.h"
#include "platform/Interruption.h"

namespace tavrel {
namespace {

using test::ReadText;
using test::Serial;
using Strings = std::vector<std::string>;

// Fixture for the firmware commands. Its destructor clears any pending interruption, so an
// interruption requested in one test, as RequestInterruption does below, cannot end a run in a
// later test.
class Safeguards : public test::CommandWorld {
 protected:
  ~Safeguards() override { ClearInterruption(); }

  // Path of a slot's archive inside ArchiveDir(). For example, slot 2 gives ArchiveDir() +
  // "/slot2.LOD".
  std::string Archive(int slot) const { return ArchiveDir() + "/slot" + std::to_string(slot) + ".LOD"; }
  // Queues a file answer and then a Yes. The expected steps show a load dialog always followed by
  // a YesNo question.
  void AnswerFileAndYes(const std::string& path) {
    port.AnswerFile(path);
    port.AnswerYesNo(Answer::Yes);
  }
  // Sorted names in the archive folder, leaving out the digest catalog. Tests use it to prove that
  // no temporary or extra file stayed beside the archives.
  std::vector<std::string> ArchiveFolder() const {
    std::vector<std::string> names;
    // Beside the archives: the catalog of their digests.
    for (const auto& e : std::filesystem::directory_iterator(ArchiveDir()))
      if (e.path().filename() != kArchiveCatalogName) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Each case queues five file answers. The third is the one that must be refused with error 200, so
// slot 4's save dialog is shown twice before the loads go ahead. The cases reuse slot 2's archive,
// name the firmware file, and name the firmware file through a link.
TEST_F(Safeguards, AnArchiveFileIsChosenOnlyOnceAndNeverOverAFirmwareFile) {
  // Per case: the names given for slot 2 then slot 4, and what the run
  // must refuse (200) before it asks again.
  struct Case {
    const char* name;
    Strings answers;   // save 2, open 2, save 4 (refused), save 4 again, open 4
    Strings steps;
  };
  Start();
  const std::string a2 = Archive(2);
  const std::string a4 = Archive(4);
  const std::string fw = FirmwareFile();
  // alias.LOD resolves to the firmware file. The third case therefore checks that the refusal
  // looks at the link's target, not at the name given.
  std::filesystem::create_symlink(fw, start / "alias.LOD");
  const Case cases[] = {
      {"the same archive for two modules", {a2, fw, a2, a4, fw}, {}},
      {"the archive over the firmware file", {a2, fw, fw, a4, fw}, {}},
      {"the firmware file through a link", {a2, fw, start / "alias.LOD", a4, fw}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from both first images and no archives, so one case's files cannot satisfy
    // the next case's checks.
    for (int slot : {2, 4}) mf.WriteFlash(0, slot, FirstImage(slot));
    std::filesystem::remove(a2);
    std::filesystem::remove(a4);
    // Events and outcomes are cleared so that Steps() and outcomes describe only this case's run.
    port.ClearEvents();
    port.outcomes.clear();
    Select({2, 4});
    port.AnswerFile(c.answers[0]);
    AnswerFileAndYes(c.answers[1]);
    port.AnswerFile(c.answers[2]);
    port.AnswerFile(c.answers[3]);
    AnswerFileAndYes(c.answers[4]);
    // The expected order puts every dialog up front. Archive and load then follow module by
    // module, and the run ends with one rescan ("ScanOpen", "Lists"), a beep and the final box.
    OnArchiveAndLoad(app);
    EXPECT_EQ(Steps(), (Strings{"File Save slot: 2 as ...", "File Load slot: 2 from ...", "YesNo",
                                "File Save slot: 4 as ...", "ErrorText 200",
                                "File Save slot: 4 as ...", "File Load slot: 4 from ...",
                                "YesNo", "ArchiveOpen", "LoadOpen", "ArchiveOpen", "LoadOpen",
                                "ScanOpen", "Lists", "Beep",
                                "MessageBox Archive and load of firmware complete."}))
        << port.Transcript();
    // The refused path is the detail of the first error text, so the message names what was turned
    // down.
    EXPECT_EQ(port.EventsOf("ErrorText")[0].detail, c.answers[2]);
    // Each module's own archive, and the firmware file as it was.
    EXPECT_NE(ReadText(a2).find(test::S3Body(FirstImage(2), kBase)), std::string::npos);
    EXPECT_NE(ReadText(a4).find(test::S3Body(FirstImage(4), kBase)), std::string::npos);
    // The firmware file still carries its load header, so no archive was written over it.
    EXPECT_NE(ReadText(fw).find("FILE_TYPE:LOAD"), std::string::npos);
    EXPECT_EQ(port.outcomes, (Strings{"2 complete", "4 complete"}));
    // Each dialog names its module by device, and the one asked again says
    // that the last answer was refused.
    const std::vector<FileDialogRequest>& asked = port.FileRequests();
    // Only the last five file requests belong to this case's dialogs.
    ASSERT_GE(asked.size(), 5u);
    Strings seen;
    for (auto r = asked.end() - 5; r != asked.end(); ++r) {
      // Maps each request's device index back to a slot. An index with no device shows as -1.
      const CInstrument* device = g_DevArray.GetDevice(r->deviceIndex);
      seen.push_back(std::to_string(device != nullptr ? device->slotnum : -1) +
                     (r->retry ? " again" : ""));
    }
    EXPECT_EQ(seen, (Strings{"2", "2", "4", "4 again", "4"}));
  }
}

// The archive path is a dangling link. The archive must replace the link itself with a regular
// file and must never create the file it points to.
TEST_F(Safeguards, ArchiveReplacesALinkAtItsTargetAndNeverWritesThroughIt) {
  Start();
  const std::string link = Archive(2);
  const std::string nowhere = start / "nowhere.LOD";
  std::filesystem::create_symlink(nowhere, link);  // dangling
  Select({2});
  port.AnswerFile(link);
  OnArchiveFirmware(app);
  EXPECT_EQ(Boxes(), (Strings{"Archive of firmware complete."})) << port.Transcript();
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_regular_file(link));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  EXPECT_EQ(ArchiveFolder(), (Strings{"slot2.LOD"}));
}

// With this fault on slot 2 the run ends with VISA error 149 after ArchiveOpen. The old archive
// must survive byte for byte, with no other file left in the folder.
TEST_F(Safeguards, AFailedArchiveLeavesTheArchiveThatWasThere) {
  Fault(2, {"archive-stall", "100"});
  Start();
  const std::string archive = Archive(2);
  start.Write("ARCHIVE/slot2.LOD", "the only good copy\n");
  Select({2});
  port.AnswerFile(archive);
  OnArchiveFirmware(app);
  EXPECT_EQ(Steps(), (Strings{"File Save slot: 2 as ...", "ArchiveOpen", "VisaError 149", "Beep",
                              "MessageBox Archive of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(ReadText(archive), "the only good copy\n");
  EXPECT_EQ(ArchiveFolder(), (Strings{"slot2.LOD"}));
  EXPECT_EQ(port.outcomes, (Strings{"2 failed"}));
}

TEST_F(Safeguards, AnInterruptionEndsTheRunBeforeTheNextModule) {
  Start();
  Select({2, 4, 6});
  // One file answer and one Yes each for slots 2, 4 and 6.
  for (int i = 0; i < 3; ++i) AnswerFileAndYes(FirmwareFile());
  // The interruption is requested as the first load starts, so only modules not yet begun are
  // skipped.
  port.onLoadStart = [] { RequestInterruption(SIGINT); };
  OnLoadFirmware(app);
  // Slot 2's image is one block: it went whole. The others were not touched.
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions));
  EXPECT_EQ(Flash(4), FirstImage(4));
  EXPECT_EQ(Flash(6), FirstImage(6));
  EXPECT_EQ(Boxes(), (Strings{"Load of firmware did not complete."})) << port.Transcript();
  EXPECT_EQ(port.outcomes, (Strings{"2 complete", "4 skipped", "6 skipped"}));
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(Safeguards, AFailedEventQueryAfterTheBurnIsAFailure) {
  // Slot 2's reads: "ID?" and the parameter block in the scan, the erase's
  // event query, then the burn's, which fails.
  Fault(2, {"fail-read", "4"});
  Start();
  Select({2});
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  EXPECT_NE(std::find(port.ErrorCodes().begin(), port.ErrorCodes().end(), 161u),
            port.ErrorCodes().end())
      << port.Transcript();
  EXPECT_EQ(Boxes(), (Strings{"Load of firmware did not complete."}));
  EXPECT_EQ(test::KeptNamed(port.outcomes, ArchiveDir()), (Strings{"2 failed: load failed, restore from KEPT"}));
}

// A serial number of 0xFFFFFFFF makes slot 2 fail with error 199 right after its dialog, without
// the YesNo question. Slot 4 still goes through.
TEST_F(Safeguards, AModuleWhoseSerialNumberWasNotReadIsNeverLoaded) {
  Start();
  // What a scan leaves when the serial-number queries failed.
  for (int i = 0; i < g_DevArray.GetCount(); ++i)
    if (g_DevArray.GetDevice(i)->slotnum == 2) g_DevArray.GetDevice(i)->serialnumber = 0xFFFFFFFF;
  Select({2, 4});
  port.AnswerFile(FirmwareFile());
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "ErrorText 199",
                              "File Load slot: 4 from ...", "YesNo", "LoadOpen", "ScanOpen",
                              "Lists", "Beep", "MessageBox Load of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(port.EventsOf("ErrorText")[0].detail, "MF/Slot-2");
  EXPECT_EQ(Flash(2), FirstImage(2));
  EXPECT_EQ(port.outcomes, (Strings{"2 failed: serial number could not be read", "4 complete"}));
}

// Slot 2 is archived first. Then its flash is blanked and the mainframe rescanned, so the module's
// serial reads as 0xFFFFFFFF and the restore must ask the recovery question.
TEST_F(Safeguards, ABlankModuleTakesItsArchiveBackOnlyAfterTheQuestion) {
  Start();
  const std::string archive = Archive(2);
  Select({2});
  port.AnswerFile(archive);
  OnArchiveFirmware(app);
  ASSERT_EQ(Boxes(), (Strings{"Archive of firmware complete."})) << port.Transcript();

  // A burn that failed past the erase: the module holds nothing valid.
  mf.WriteFlash(0, 2, std::vector<std::uint8_t>(kImageSize, 0xFF));
  PowerCycle();
  FillLists();
  ASSERT_EQ(Device(2)->serialnumber, 0xFFFFFFFFu);
  // No is tried first, so the flash is still blank when Yes is tried.
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
    port.ClearEvents();
    port.outcomes.clear();
    Select({2});
    port.AnswerFile(archive);
    port.AnswerMessageBox(answer);
    OnRestoreFirmware(app);
    ASSERT_EQ(port.boxes.size() >= 1, true);
    // The run's end follows the question either way.
    ASSERT_GE(port.boxes.size(), 2u);
    // The question is the next-to-last box, because the box that ends the run always follows it.
    const MessageBoxContent& question = port.boxes[port.boxes.size() - 2];
    EXPECT_EQ(question.caption, kRecoveryCaption);
    EXPECT_EQ(question.text, "The instrument holds no valid firmware. Restore " + archive +
                                 " (model 257, serial number B000002) into MF/Slot-2?");
    if (answer == Answer::No) {
      EXPECT_EQ(Boxes().back(), "Restore of firmware did not complete.");
      EXPECT_EQ(Flash(2), std::vector<std::uint8_t>(kImageSize, 0xFF));
      EXPECT_TRUE(port.EventsOf("LoadOpen").empty());
      EXPECT_EQ(port.outcomes.size(), 1u);
      // rfind(..., 0) == 0 only checks the prefix, so a reason may follow "2 skipped".
      EXPECT_EQ(port.outcomes[0].rfind("2 skipped", 0), 0u);
    } else {
      EXPECT_EQ(Flash(2), FirstImage(2)) << port.Transcript();
      EXPECT_EQ(Boxes().back(), "Restore of firmware complete.");
      EXPECT_EQ(port.outcomes, (Strings{"2 complete"}));
    }
    // Boxes are cleared so the Yes pass indexes only its own boxes.
    port.boxes.clear();
  }
}

// An archive taken from slot 4 and restored into slot 2 is refused with error 153 alone. The flash
// stays untouched, and the recovery question is never asked.
TEST_F(Safeguards, AnArchiveNeverGoesIntoAModuleThatNamesAnotherSerialNumber) {
  Start();
  const std::string archive = Archive(4);
  Select({4});
  port.AnswerFile(archive);
  OnArchiveFirmware(app);
  port.ClearEvents();
  Select({2});
  port.AnswerFile(archive);
  OnRestoreFirmware(app);
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{153})) << port.Transcript();
  EXPECT_EQ(Flash(2), FirstImage(2));
  EXPECT_TRUE(port.boxes.empty() || port.boxes.back().caption != kRecoveryCaption);
}

}  // namespace
}  // namespace tavrel
