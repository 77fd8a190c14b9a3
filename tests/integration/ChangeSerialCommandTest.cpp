// Change Serial number & Options on the simulated mainframe: the module's
// own firmware comes back with the new values, and no temporary file stays
// behind, whichever way the command ends.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "CommandWorld.h"
#include "lodfile/ArchiveDigest.h"
#include "lodfile/FileHeader.h"
#include "engine/Commands.h"
#include "forms/SerialOptionForm.h"
#include "platform/StdioFile.h"

namespace tavrel {
namespace {

using test::Serial;
using Strings = std::vector<std::string>;

class ChangeSerial : public test::CommandWorld {
 protected:
  ChangeSerial() {
    app.m_nAccessLevel = 1;
    app.m_bPasswordAccepted = 1;
  }
  void Enter(const std::string& serial, const std::string& options) {
    port.AnswerSerialOption([serial, options](SerialOptionForm& form) {
      form.SetSerialText(serial);
      form.SetOptionText(options);
      return Answer::Ok;
    });
  }
  // The module's first image with other values in its parameter block.
  static std::vector<std::uint8_t> Changed(std::uint32_t serial, std::uint16_t options) {
    return test::MakeImage({.major = 3, .minor = 4, .modelWord = kModelWord, .serial = serial,
                            .options = options, .base = kBase, .size = kImageSize});
  }
};

TEST_F(ChangeSerial, PutsTheNewValuesIntoTheModulesOwnFirmware) {
  Start();
  Select({2, 4});
  Enter("D000042", "X0101");
  port.AnswerSerialOption([](SerialOptionForm&) { return Answer::Cancel; });
  OnChangeSerialNumber(app);

  // Slot 4's dialog was cancelled: that module is left out, so the run is
  // not complete.
  EXPECT_EQ(Steps(), (Strings{"SerialOption", "SerialOption", "ArchiveOpen", "LoadOpen",
                              "ScanOpen", "Lists", "Beep",
                              "MessageBox Edit of serial numbers and options did not complete."}))
      << port.Transcript();
  const auto dialogs = port.EventsOf("SerialOption");
  EXPECT_EQ(dialogs[0].text, "B000002");  // from the module's parameter block
  EXPECT_EQ(dialogs[0].detail, "X0003");
  EXPECT_EQ(dialogs[1].text, "B000004");
  EXPECT_EQ(Flash(2), Changed(Serial('D', 42), 0x0101));
  EXPECT_EQ(Flash(4), FirstImage(4));
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_EQ(Device(2)->serialnumber, Serial('D', 42));  // the rescan read it
}

TEST_F(ChangeSerial, FailedArchiveLeavesNoTemporaryFileAndGoesOnButTheRunDidNotComplete) {
  Fault(2, {"archive-stall", "100"});
  Start();
  Select({2, 4});
  Enter("D000042", "X0101");
  Enter("D000044", "7");
  OnChangeSerialNumber(app);
  EXPECT_EQ(Steps(), (Strings{"SerialOption", "SerialOption", "ArchiveOpen", "VisaError 149",
                              "ArchiveOpen", "LoadOpen", "ScanOpen", "Lists", "Beep",
                              "MessageBox Edit of serial numbers and options did not complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(2), FirstImage(2));
  EXPECT_EQ(Flash(4), Changed(Serial('D', 44), 7));
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ChangeSerial, FailedSendEndsTheCommandAndLeavesNoTemporaryFile) {
  Fault(2, {"burn-event", "Burn failed"});
  Start();
  Select({2, 4});
  Enter("D000042", "X0101");
  Enter("D000044", "7");
  OnChangeSerialNumber(app);
  // The image it was sending is kept under the new serial number, named to
  // the user, for a restore: the module's old archive no longer matches it.
  std::vector<std::string> kept;
  for (const auto& e : std::filesystem::directory_iterator(ArchiveDir()))
    if (e.path().filename() != kArchiveCatalogName) kept.push_back(e.path().string());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(std::filesystem::path(kept[0]).filename().string().rfind("D000042-", 0), 0u);
  {
    UniqueFile file = OpenFile(kept[0], "rb");
    ASSERT_TRUE(file);
    CFileHeader header;
    ASSERT_EQ(header.Read(file.get()), CFileHeader::ReadResult::Valid);
    EXPECT_STREQ(header.GetSerialNumber(), "D000042");
  }
  EXPECT_EQ(Steps(), (Strings{"SerialOption", "SerialOption", "ArchiveOpen", "LoadOpen",
                              "ErrorText 177",
                              "MessageBox The instrument may hold only part of its new firmware.\n\n"
                              "The firmware with the new serial number is kept in\n" + kept[0] +
                                  "\nRestore it into the instrument with Restore Archived Firmware.",
                              "Beep",
                              "MessageBox Edit of serial numbers and options did not complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(4), FirstImage(4));
  EXPECT_TRUE(TemporaryFiles().empty());
}

// The kept image is read and shared as an archive is: its permissions follow
// the umask, not mkstemp's private 0600.
TEST_F(ChangeSerial, TheKeptImageFollowsTheUmaskAsArchivesDo) {
  struct Case {
    mode_t umask;
    std::filesystem::perms perms;
  };
  using P = std::filesystem::perms;
  const Case cases[] = {
      {022, P::owner_read | P::owner_write | P::group_read | P::others_read},
      {077, P::owner_read | P::owner_write},
  };
  Fault(2, {"burn-event", "Burn failed"});
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.umask);
    for (const auto& e : std::filesystem::directory_iterator(ArchiveDir())) std::filesystem::remove(e);
    const mode_t before = ::umask(c.umask);
    Select({2});
    Enter("D000042", "X0101");
    OnChangeSerialNumber(app);
    ::umask(before);
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(ArchiveDir()))
      if (e.path().filename() != kArchiveCatalogName) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u) << port.Transcript();
    EXPECT_EQ(std::filesystem::status(kept[0]).permissions(), c.perms);
  }
}

TEST_F(ChangeSerial, NoTemporaryFolderIsAFailureOfThatModule) {
  Start();
  test::ScopedEnv missing("TMPDIR", (tmp / "missing").c_str());
  Select({2});
  Enter("D000042", "X0101");
  OnChangeSerialNumber(app);
  EXPECT_EQ(Steps(), (Strings{"SerialOption", "Error 178", "ScanOpen", "Lists", "Beep",
                              "MessageBox Edit of serial numbers and options did not complete."}))
      << port.Transcript();
  EXPECT_EQ(Flash(2), FirstImage(2));
  EXPECT_TRUE(TemporaryFiles().empty());
}

}  // namespace
}  // namespace tavrel
