// Archive and Restore on the simulated mainframe: a module's firmware into
// an archive file and back, and an archive refused by another module.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "CommandWorld.h"
#include "engine/Commands.h"

namespace tavrel {
namespace {

using test::ReadText;
using test::Serial;
using Strings = std::vector<std::string>;

// Uses CommandWorld as it is, with no extra helpers.
class ArchiveRestore : public test::CommandWorld {};

TEST_F(ArchiveRestore, ArchiveThenRestoreBringsTheFirmwareBack) {
  Start();
  const std::string archive = ArchiveDir() + "/slot2.LOD";
  Select({2});
  port.AnswerFile(archive);
  OnArchiveFirmware(app);
  EXPECT_EQ(Steps(), (Strings{"File Save slot: 2 as ...", "ArchiveOpen", "Beep",
                              "MessageBox Archive of firmware complete."}))
      << port.Transcript();
  EXPECT_FALSE(Rescanned());  // nothing changed in the modules
  // The first request is the save dialog of the archive step.
  const FileDialogRequest& save = port.FileRequests().at(0);
  EXPECT_EQ(save.mode, FileDialogMode::Save);
  EXPECT_EQ(save.initialDir, ArchiveDir());
  // The same name as the NOMENCLATURE line that the archive header is checked for below.
  EXPECT_EQ(save.defaultName, "XQV-101.LOD");
  EXPECT_TRUE(save.overwritePrompt && save.pathMustExist && save.mustBeWritable);
  EXPECT_FALSE(save.fileMustExist);
  // Header from the module, then its image as S-records.
  const std::string text = ReadText(archive);
  // The header lines end in CRLF, and the check requires the model line at the very start of the
  // file.
  EXPECT_EQ(text.rfind("MODEL_ID:257\r\nNOMENCLATURE:XQV-101\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("FILE_TYPE:ARCHIVE\r\n"), std::string::npos);
  // The module's original image follows END_HEADER directly, written as S3 records from kBase.
  EXPECT_NE(text.find("END_HEADER:\r\n" + test::S3Body(FirstImage(2), kBase)), std::string::npos);

  // New firmware in, then the archive back.
  Select({2});
  port.AnswerFile(FirmwareFile());
  port.AnswerYesNo(Answer::Yes);
  OnLoadFirmware(app);
  ASSERT_EQ(Flash(2), NewImage(Serial('B', 2), kFileOptions)) << port.Transcript();

  // Clears the earlier events so that Steps() lists only the restore.
  port.ClearEvents();
  Select({2});
  port.AnswerFile(archive);
  OnRestoreFirmware(app);
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 2 from ...", "LoadOpen", "ScanOpen", "Lists",
                              "Beep", "MessageBox Restore of firmware complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(2), FirstImage(2));
  // back() is the newest request, the restore's open dialog.
  const FileDialogRequest& open = port.FileRequests().back();
  EXPECT_EQ(open.initialDir, ArchiveDir());
  EXPECT_EQ(open.defaultName, "XQV-101.LOD");  // proposed whether or not it exists
  EXPECT_TRUE(open.fileMustExist);
}

TEST_F(ArchiveRestore, AnotherModulesArchiveIsRefusedBeforeAnythingIsErased) {
  Start();
  const std::string archive = ArchiveDir() + "/slot2.LOD";
  Select({2});
  port.AnswerFile(archive);
  OnArchiveFirmware(app);
  port.ClearEvents();

  Select({4});
  port.AnswerFile(archive);
  OnRestoreFirmware(app);
  // Error 153 comes before any LoadOpen, so slot 4 is never erased; the modules are still
  // rescanned.
  EXPECT_EQ(Steps(), (Strings{"File Load slot: 4 from ...", "Error 153", "ScanOpen", "Lists",
                              "Beep", "MessageBox Restore of firmware did not complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(4), FirstImage(4));
}

TEST_F(ArchiveRestore, EachModuleIsArchivedAndEveryOneMustCompleteForTheRunToComplete) {
  Fault(4, {"archive-stall", "100"});
  Start();
  Select({2, 4, 6});
  port.AnswerFile(ArchiveDir() + "/a.LOD");
  // The answers are used in slot order 2, 4, 6, so std::nullopt leaves slot 4 out and its stall is
  // never reached.
  port.AnswerFile(std::nullopt);  // slot 4 left out
  port.AnswerFile(ArchiveDir() + "/c.LOD");
  OnArchiveFirmware(app);
  // A module the user left out: the run did not complete.
  EXPECT_EQ(Boxes(), (Strings{"Archive of firmware did not complete."}));
  // The skipped module is listed first, ahead of the ones that completed.
  EXPECT_EQ(port.outcomes, (Strings{"4 skipped: no file chosen", "2 complete", "6 complete"}));
  EXPECT_TRUE(std::filesystem::exists(ArchiveDir() + "/a.LOD"));
  EXPECT_TRUE(std::filesystem::exists(ArchiveDir() + "/c.LOD"));

  port.ClearEvents();
  Select({2, 4});
  port.AnswerFile(ArchiveDir() + "/a2.LOD");
  port.AnswerFile(ArchiveDir() + "/b.LOD");
  OnArchiveFirmware(app);
  // This time slot 4 is read, and its stall ends the run with 149.
  EXPECT_EQ(Steps(), (Strings{"File Save slot: 2 as ...", "File Save slot: 4 as ...",
                              "ArchiveOpen", "ArchiveOpen", "VisaError 149", "Beep",
                              "MessageBox Archive of firmware did not complete."}))
      << port.Transcript();
}

// An archive changed since it was written goes back only when a user of
// the service level, code entered, says Yes to the window's question.
TEST_F(ArchiveRestore, AChangedArchiveGoesBackOnlyWhenTheServiceLevelSaysYes) {
  Start();
  const std::string archive = ArchiveDir() + "/slot2.LOD";
  Select({2});
  port.AnswerFile(archive);
  OnArchiveFirmware(app);
  Select({2});
  port.AnswerFile(FirmwareFile());
  port.AnswerYesNo(Answer::Yes);
  OnLoadFirmware(app);
  const auto loaded = Flash(2);
  ASSERT_NE(loaded, FirstImage(2)) << port.Transcript();
  std::string text = ReadText(archive);
  // The '\r' that ends the CREATE_TIME line, minus one, is that line's last character. The next
  // line turns a '0' into '1' and any other character into '0', so the archive always changes.
  const std::size_t digit = text.find('\r', text.find("CREATE_TIME:")) - 1;
  text[digit] = text[digit] == '0' ? '1' : '0';
  // Rewrites the whole file in binary mode, keeping the CRLF line ends.
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << text;

  const struct Case {
    const char* name;
    int level;
    std::optional<Answer> answer;  // to the question; none: none is asked
    bool restored;
  } cases[] = {
      {"standard level", 0, std::nullopt, false},
      {"service level, No", 1, Answer::No, false},
      {"service level, Yes", 1, Answer::Yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Level 0 runs without an accepted password; level 1 runs with one.
    app.m_nAccessLevel = c.level;
    app.m_bPasswordAccepted = c.level != 0;
    port.ClearEvents();
    Select({2});
    port.AnswerFile(archive);
    // An answer is queued only when a question is expected, and the assertion below checks how
    // many questions were asked.
    if (c.answer) port.AnswerYesNo(*c.answer);
    OnRestoreFirmware(app);
    const auto questions = port.EventsOf("YesNo");
    ASSERT_EQ(questions.size(), c.answer ? 1u : 0u) << port.Transcript();
    if (c.answer) {
      EXPECT_NE(questions[0].text.find("Restore it into the instrument all the same?"),
                std::string::npos);
    }
    EXPECT_TRUE(Flash(2) == (c.restored ? FirstImage(2) : loaded));
    // Error 212 when the archive is not restored: without a question at the standard level, and
    // after No at the service level.
    const std::vector<unsigned> refused = {212};
    EXPECT_EQ(port.ErrorCodes(), c.restored ? std::vector<unsigned>{} : refused) << port.Transcript();
  }
}

}  // namespace
}  // namespace tavrel
