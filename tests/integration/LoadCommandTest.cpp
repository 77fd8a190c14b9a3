// Load firmware on the simulated mainframe: the personalised image in the
// module's flash, the questions of the first pass, and what ends the
// command early.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "CommandWorld.h"
#include "modules/DevArray.h"
#include "engine/Commands.h"
#include "forms/OptionCheckBoxes.h"
#include "forms/OptionSelectForm.h"
#include "forms/SerialOptionForm.h"

namespace tavrel {
namespace {

using test::Serial;
using Strings = std::vector<std::string>;

// Answers are queued on the port ahead of the command and used in the order the dialogs ask for
// them.
class LoadCommand : public test::CommandWorld {
 protected:
  // Chooses the firmware file and answers the question for each module.
  void AnswerFileAndYes(const std::string& path, Answer answer = Answer::Yes) {
    // For each module, the file dialog comes before the yes/no question, so the queue order
    // matches.
    port.AnswerFile(path);
    port.AnswerYesNo(answer);
  }
};

TEST_F(LoadCommand, WritesTheImageWithTheModulesSerialNumberAndRunsItAfterAPowerCycle) {
  Start();
  Select({2});
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);

  // One file dialog and one question per module come first, then the load, a single rescan
  // (ScanOpen, Lists) and the closing beep and box.
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "YesNo", "LoadOpen", "ScanOpen",
                              "Lists", "Beep", "MessageBox Load of firmware complete."}))
      << port.Transcript();
  // At level 0 the image keeps its own option word.
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions));
  // The default access level gives no serial/option dialog, so the file's option word is written
  // unchanged.
  EXPECT_EQ(FlashOptions(2), kFileOptions);
  // Slot 4 was not selected, so its flash keeps the image it started with.
  EXPECT_EQ(Flash(4), FirstImage(4));
  // The question names the file and the module's versions now and after.
  EXPECT_EQ(port.EventsOf("YesNo").at(0).text,
            "Do you really want to load the selected software into the instrument.\n\nFile: " +
                FirmwareFile() + "\nSlot 2: firmware 3.4 now, 4.1 once loaded.");
  EXPECT_EQ(port.boxes.back().caption, "Tavrel");
  EXPECT_TRUE(port.boxes.back().ownedByMainWindow);
  EXPECT_TRUE(port.IsMainWindowEnabled());
  // The command leaves no temporary files behind.
  EXPECT_TRUE(TemporaryFiles().empty());
  // The rescan rebuilt the lists and dropped the selection.
  EXPECT_EQ(port.Lists().supported.size(), 3u);
  // The lists come from the rescan, so the earlier selection is gone.
  EXPECT_TRUE(port.SelectedSupported().empty());

  const FileDialogRequest& request = port.FileRequests().at(0);
  EXPECT_EQ(request.mode, FileDialogMode::Open);
  EXPECT_EQ(request.initialDir, start / "FIRMWARE");
  EXPECT_EQ(request.defaultName, "XQV-101.LOD");  // the module's image in the firmware folder
  EXPECT_EQ(request.filters, (std::vector<FileFilter>{{"Archive File (*.LOD)", {"*.LOD"}}}));
  EXPECT_EQ(request.defaultExt, "LOD");
  EXPECT_TRUE(request.pathMustExist && request.fileMustExist);
  // An Open dialog, so it neither prompts to overwrite nor needs write access.
  EXPECT_FALSE(request.overwritePrompt || request.mustBeWritable);

  // The new image only runs after a power cycle. After it the module is out of debug mode, reports
  // 4.1 and keeps serial B000002.
  PowerCycle();
  const CInstrument* d = Device(2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->debugMode, 0);
  EXPECT_EQ(d->fwmajor_ver, 4);
  EXPECT_EQ(d->fwminor_ver, 1);
  EXPECT_EQ(d->serialnumber, Serial('B', 2));
  EXPECT_EQ(Device(4)->debugMode, 0);  // its old image is sound too
  EXPECT_EQ(Device(4)->fwmajor_ver, 3);
}

TEST_F(LoadCommand, ProposesTheModulesImageNameWhereTheProcessFindsIt) {
  Start();
  // With the working directory set to the firmware folder, the proposed name is still the bare
  // image name.
  ASSERT_EQ(::chdir((start / "FIRMWARE").c_str()), 0);
  Select({2});
  // std::nullopt cancels the file dialog, so no question is asked and nothing is written.
  port.AnswerFile(std::nullopt);
  OnLoadFirmware(app);
  EXPECT_EQ(port.FileRequests().at(0).defaultName, "XQV-101.LOD");
  // Every dialog cancelled: nothing written, no rescan; the end says so.
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "Beep",
                              "MessageBox Load of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(port.outcomes, (Strings{"2 skipped: no file chosen"}));
  EXPECT_EQ(Flash(2), FirstImage(2));
}

TEST_F(LoadCommand, ModuleWithoutSerialNumberIsLeftOutSilently) {
  // A serial number of 0 is written into flash before Start, so the scan reads 0 for slot 6.
  mf.WriteFlash(0, 6, test::MakeImage({.major = 3, .minor = 4, .modelWord = kModelWord,
                                       .serial = 0, .base = kBase, .size = kImageSize}));
  Start();
  ASSERT_EQ(Device(6)->serialnumber, 0u);
  Select({6});
  port.AnswerFile(FirmwareFile());
  OnLoadFirmware(app);
  // No message of its own; the run's end says it was left out.
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 6 from ...", "Beep",
                              "MessageBox Load of firmware did not complete."}))
      << port.Transcript();
  // The flash is untouched: serial still 0, and the byte at 0x0B still holds the 3 from MakeImage.
  EXPECT_EQ(FlashSerial(6), 0u);
  EXPECT_EQ(Flash(6)[0x0B], 3);
}

// Answers are consumed in slot order 2, 4, 6, so the No lands on slot 4.
TEST_F(LoadCommand, NoToTheQuestionSkipsOnlyThatModule) {
  Start();
  Select({2, 4, 6});
  AnswerFileAndYes(FirmwareFile());
  AnswerFileAndYes(FirmwareFile(), Answer::No);
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions));
  EXPECT_EQ(Flash(4), FirstImage(4));
  EXPECT_EQ(Flash(6), NewImage(Serial('B', 6), kFileOptions));
  // Only the two modules that were answered Yes are opened for loading.
  EXPECT_EQ(port.EventsOf("LoadOpen").size(), 2u);
  // A module the user asked for and then left out: the run is not complete.
  EXPECT_EQ(Boxes(), (Strings{"Load of firmware did not complete."}));
  // The skip is recorded during the question pass, so it comes before the completions and the list
  // is not in slot order.
  EXPECT_EQ(port.outcomes, (Strings{"4 skipped: left out", "2 complete", "6 complete"}));
}

TEST_F(LoadCommand, FailedSendGoesOnAndAnyFailureMeansDidNotComplete) {
  // A burn-event fault makes slot 4's write report an error while the others still go ahead.
  Fault(4, {"burn-event", "Burn failed"});
  Start();
  Select({2, 4, 6});
  for (int i = 0; i < 3; ++i) AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  // All questions come first. The error (177) follows slot 4's LoadOpen, slot 6 still loads, and
  // one rescan follows.
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "YesNo", "File Load slot: 4 from ...",
                              "YesNo", "File Load slot: 6 from ...", "YesNo", "LoadOpen",
                              "LoadOpen", "ErrorText 177", "LoadOpen", "ScanOpen", "Lists",
                              "Beep", "MessageBox Load of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(test::KeptNamed(port.outcomes, ArchiveDir()),
            (Strings{"2 complete", "4 failed: load failed, restore from KEPT", "6 complete"}));
  // Each module's image was kept, and said so, before its erase; only the
  // failed one's stays.
  ASSERT_EQ(port.StatusLines().size(), 3u);
  EXPECT_EQ(port.StatusLines()[1].rfind("Slot 4: until the write completes, the image is kept in " + ArchiveDir() + "/B000004-", 0), 0u)
      << port.StatusLines()[1];
  EXPECT_EQ(Flash(6), NewImage(Serial('B', 6), kFileOptions));
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(LoadCommand, LastModuleFailingGivesDidNotComplete) {
  Fault(4, {"burn-event", "Burn failed"});
  Start();
  Select({2, 4});
  for (int i = 0; i < 2; ++i) AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  EXPECT_EQ(Boxes(), (Strings{"Load of firmware did not complete."}));
  // A failure in the last module still ends with the rescan.
  EXPECT_TRUE(Rescanned());
}

// Another model's file is refused as soon as it is chosen, with the send's
// message, before the question; the other modules go on.
TEST_F(LoadCommand, AnotherModelsFileIsRefusedBeforeTheQuestion) {
  std::ifstream in(FirmwareFile(), std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Length 12 is exactly "MODEL_ID:257", so only the model number changes to 258.
  image.replace(image.find("MODEL_ID:257"), 12, "MODEL_ID:258");
  const std::string other = start.Write("OTHER.LOD", image);
  Start();
  Select({2, 4});
  // Slot 2 gets no yes/no answer because its file is refused before the question. The next
  // file-and-yes pair goes to slot 4.
  port.AnswerFile(other);
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "Error 153", "File Load slot: 4 from ...",
                              "YesNo", "LoadOpen", "ScanOpen", "Lists", "Beep",
                              "MessageBox Load of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(2), FirstImage(2));
  EXPECT_EQ(Flash(4), NewImage(Serial('B', 4), kFileOptions));
  EXPECT_EQ(port.outcomes, (Strings{"2 failed: file refused", "4 complete"}));
}

TEST_F(LoadCommand, FailedConversionEndsTheCommandWithoutRescanOrMessage) {
  // The header names an unknown FILE_TYPE, so converting this file fails.
  const std::string broken = start.Write("broken.LOD",
                                         "MODEL_ID:257\r\nNOMENCLATURE:XQV-101\r\nFILE_TYPE:"
                                         "BOGUS\r\nEND_HEADER:\r\n");
  Start();
  Select({2, 4, 6});
  AnswerFileAndYes(FirmwareFile());
  AnswerFileAndYes(broken);
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  // Conversion happens in the write pass, after all questions. Slot 4's failure (184) stops the
  // run with no rescan, beep or closing box, leaving slot 2 loaded and slot 6 untouched.
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "YesNo", "File Load slot: 4 from ...",
                              "YesNo", "File Load slot: 6 from ...", "YesNo", "LoadOpen",
                              "ErrorText 184"}))
      << port.Transcript();
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions));  // stays loaded
  EXPECT_EQ(Flash(4), FirstImage(4));
  EXPECT_EQ(Flash(6), FirstImage(6));  // never touched
  EXPECT_TRUE(port.IsMainWindowEnabled());
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(LoadCommand, PrivilegedLevelWithoutPasswordKeepsSerialNumberAndLoadsOptionWordZero) {
  // Level 1 without an accepted password shows no dialog; the serial is kept and the option word
  // is written as 0.
  app.m_nAccessLevel = 1;
  Start();
  Select({2});
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  EXPECT_TRUE(port.EventsOf("SerialOption").empty());
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), 0));
}

TEST_F(LoadCommand, AcceptedPasswordAsksSerialNumberAndOptionsForEachModule) {
  // Level 2 with the password accepted asks for the serial number and options for each selected
  // module.
  app.m_nAccessLevel = 2;
  app.m_bPasswordAccepted = 1;
  Start();
  Select({2, 4});
  port.AnswerFile(FirmwareFile());
  // The written option word for slot 2 is 0x0021, that is 0x20 (bit 5) plus 0x01.
  port.AnswerSerialOption([](SerialOptionForm& form) {
    form.SetSerialText("C000777");
    form.SetOptionText("X0001");
    RunOptionCheckBoxes(form);  // ticks "Five" (bit 5)
    return Answer::Ok;
  });
  // Only the first module brings up the option-select boxes, so one answer is queued.
  port.AnswerOptionSelect([](OptionSelectForm& boxes) {
    boxes.SetChecked(1, true);
    return Answer::Ok;
  });
  port.AnswerYesNo(Answer::Yes);
  port.AnswerFile(FirmwareFile());
  // At the manufacturing level an empty serial number stands for DD000001.
  port.AnswerSerialOption([](SerialOptionForm& form) {
    form.SetSerialText("");
    return Answer::Ok;
  });
  port.AnswerYesNo(Answer::Yes);
  OnLoadFirmware(app);

  const auto dialogs = port.EventsOf("SerialOption");
  ASSERT_EQ(dialogs.size(), 2u) << port.Transcript();
  // Each module opens with its own values, never those given to the one
  // before.
  EXPECT_EQ(dialogs[0].title, "Slot: 2 Change Serial number & Option");
  EXPECT_EQ(dialogs[0].text, "B000002");
  EXPECT_EQ(dialogs[0].detail, "X0003");
  EXPECT_EQ(dialogs[1].title, "Slot: 4 Change Serial number & Option");
  EXPECT_EQ(dialogs[1].text, "B000004");
  EXPECT_EQ(dialogs[1].detail, "X0003");
  const auto boxes = port.EventsOf("OptionSelect");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Alpha|Five");

  EXPECT_EQ(Flash(2), NewImage(Serial('C', 777), 0x0021));
  // Worked value: 3<<27 is 0x18000000, 3<<22 is 0xC00000, plus 1 gives 0x18C00001.
  const std::uint32_t dd000001 = 3u << 27 | 3u << 22 | 1u;
  EXPECT_EQ(Flash(4), NewImage(dd000001, 0x0003));  // its own options, as the dialog showed
  EXPECT_EQ(Boxes(), (Strings{"Load of firmware complete."}));
}

TEST_F(LoadCommand, CancelInTheSerialNumberDialogLeavesTheModuleOut) {
  app.m_nAccessLevel = 1;
  app.m_bPasswordAccepted = 1;
  Start();
  Select({2});
  port.AnswerFile(FirmwareFile());
  port.AnswerSerialOption([](SerialOptionForm& form) {
    // A seven-digit serial leaves OK disabled, so the Ok answer does not end the dialog.
    form.SetSerialText("1234567");  // OK stays disabled
    return Answer::Ok;
  });
  // The Cancel that follows leaves slot 2 out: no question is asked and the flash is unchanged.
  port.AnswerSerialOption([](SerialOptionForm&) { return Answer::Cancel; });
  OnLoadFirmware(app);
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "SerialOption", "Beep",
                              "MessageBox Load of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(2), FirstImage(2));
}

TEST_F(LoadCommand, NothingHighlightedAsksNothingAndDoesNothing) {
  Start();
  // With no selection, no dialog, box or step happens at all.
  OnLoadFirmware(app);
  EXPECT_TRUE(Steps().empty()) << port.Transcript();
}

TEST_F(LoadCommand, OnTheVilkControllerNoRescanAndThePowerDownRequest) {
  // With m_bIsVilk set, the image is still written, but there is no rescan or list clearing, and
  // the only box asks for a power-down.
  app.m_bIsVilk = 1;
  Start();
  Select({2});
  AnswerFileAndYes(FirmwareFile());
  OnLoadFirmware(app);
  EXPECT_FALSE(Rescanned());
  EXPECT_TRUE(port.EventsOf("ListsClearLower").empty());
  EXPECT_EQ(Boxes(), (Strings{"To complete this operation, power down and restart the system."}));
  EXPECT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions));
}

}  // namespace
}  // namespace tavrel
