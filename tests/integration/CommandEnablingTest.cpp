// When the commands may run, the password command, and the frame's pieces
// that need no mainframe: the file dialogs of a multi-frame system, the
// completion texts and the menu of a level.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>

#include "CommandWorld.h"
#include "modules/ModuleRecord.h"
#include "menus/CommandActivity.h"
#include "engine/CommandEnabling.h"
#include "engine/CommandFileDialogs.h"
#include "engine/Commands.h"
#include "engine/CompletionMessage.h"
#include "menus/LevelMenu.h"
#include "menus/MenuTable.h"
#include "forms/PasswordForm.h"
#include "engine/SelectedModules.h"
#include "platform/Settings.h"
#include "report/ErrorReporting.h"

namespace tavrel {
namespace {

using Strings = std::vector<std::string>;

// The commands whose enabling is checked, in the order Enabled() spells them out, one character
// each; adding or reordering an entry shifts every expected string in the cases below.
const unsigned kCommands[] = {ID_ARCHIVE_AND_LOAD, ID_LOAD_FIRMWARE,  ID_ARCHIVE_FIRMWARE,
                              ID_RESTORE_FIRMWARE, ID_CHECKSUM,       ID_PASSWORD,
                              ID_ENGINEERING_PASSWORD, ID_BUILD_LOD_FILE, ID_CHANGE_SERIAL};

// Reads the enabling rules back as one string, so a single case line can state the whole menu at
// once.
class CommandRules : public test::CommandWorld {
 protected:
  // The commands enabled now, as a string of "1" and "0" in kCommands order.
  std::string Enabled() const {
    std::string out;
    // Each command is asked on its own with the app's current level, password flag and highlighted
    // modules; for level 1, password accepted and a module highlighted, this gives "111111001".
    for (unsigned c : kCommands) out += IsCommandEnabled(app, c) ? '1' : '0';
    return out;
  }
};

TEST_F(CommandRules, EnablingFollowsLevelPasswordAndHighlightedModulesInDebugMode) {
  Start();
  struct Case {
    int level;
    int password;
    bool highlighted;
    const char* enabled;  // A&L Load Arch Rest Chks Pw EngPw Build Serial
  };
  // In these cases the first five commands need a highlighted module at any level, the password
  // command shows at levels 1 and 2, the engineering password at level 3 whatever the password,
  // Build at level 3 with the password but no module, and Serial needs the password, a level from
  // 1 to 3 and a module.
  const Case cases[] = {
      {0, 0, false, "000000000"}, {0, 0, true, "111110000"}, {0, 1, true, "111110000"},
      {1, 0, true, "111111000"},  {1, 1, false, "000001000"}, {1, 1, true, "111111001"},
      {2, 1, true, "111111001"},  {3, 0, true, "111110100"},  {3, 1, false, "000000110"},
      {3, 1, true, "111110111"},
  };
  for (const Case& c : cases) {
    app.m_nAccessLevel = c.level;
    app.m_bPasswordAccepted = c.password;
    // The cases run in sequence on one fixture, so a case without a highlight has to clear the one
    // the case before left.
    if (c.highlighted) Select({4});
    else port.SelectSupported({});
    EXPECT_EQ(Enabled(), c.enabled) << "level " << c.level << " password " << c.password
                                    << " highlighted " << c.highlighted;
  }

  // An entry that refers to a module not in its debugger enables nothing.
  app.m_nAccessLevel = 3;
  // Copying the unsupported list over the supported one and highlighting all of it makes each
  // entry point at a module outside its debugger; level 3 with the password still accepted from
  // the last case then enables only the two commands that need no module.
  InstrumentLines lines = port.Lists();
  lines.supported = lines.unsupported;
  port.SetLists(lines);
  port.SelectAllSupported();
  EXPECT_EQ(Enabled(), "000000110");
}

TEST_F(CommandRules, PasswordOpensAndClosesThePrivilegedCommands) {
  // The assertions below depend on which access codes are accepted, so a previous test's settings
  // must not carry over.
  CurrentSettings() = Settings();  // the codes the program has always used
  app.m_nAccessLevel = 1;
  Start();
  Select({2});
  EXPECT_TRUE(IsCommandEnabled(app, ID_PASSWORD));

  port.CancelPassword();
  OnPassword(app);
  EXPECT_EQ(app.m_bPasswordAccepted, 0);

  port.AnswerPassword("MOONFOX");  // letter case counts
  OnPassword(app);
  EXPECT_EQ(app.m_bPasswordAccepted, 0);
  EXPECT_FALSE(IsCommandEnabled(app, ID_CHANGE_SERIAL));

  // The form is inspected while open: its help context is set and OK starts disabled until text is
  // entered; once the dialog closes the help context is back to 0.
  port.AnswerPassword([](PasswordForm& form) {
    EXPECT_EQ(HelpContext, 136);
    EXPECT_FALSE(form.OkEnabled());
    form.SetText("moonfox");
    return Answer::Ok;
  });
  OnPassword(app);
  EXPECT_EQ(app.m_bPasswordAccepted, 1);
  EXPECT_EQ(HelpContext, 0);
  EXPECT_TRUE(IsCommandEnabled(app, ID_CHANGE_SERIAL));

  port.CancelPassword();  // Cancel keeps it open
  OnPassword(app);
  EXPECT_EQ(app.m_bPasswordAccepted, 1);

  port.AnswerPassword("8231");  // the manufacturing code closes it again
  OnPassword(app);
  EXPECT_EQ(app.m_bPasswordAccepted, 0);
  EXPECT_FALSE(IsCommandEnabled(app, ID_CHANGE_SERIAL));
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();  // a wrong entry is no error
}

// At level 0 the command reports 172 and clears an already accepted password instead of keeping
// it; Start() is not called.
TEST_F(CommandRules, PasswordAtTheStandardLevelIsAnInternalError) {
  app.m_bPasswordAccepted = 1;
  port.AnswerPassword("moonfox");
  OnPassword(app);
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{172}));
  EXPECT_EQ(app.m_bPasswordAccepted, 0);
}

// A selected module built by hand: frame 1, slot 5 of a multi-frame system gives titles in the
// "Exp-1/Slot-5" form, and the record's nomenclature gives the default name with ".LOD" added.
TEST(CommandFrame, FileDialogsOfAMultiFrameSystem) {
  test::ScriptedPort port;
  CInstrument device;
  device.framenum = 1;
  device.slotnum = 5;
  CModuleRecord record;
  record.SetNomenclature("XQV-202");
  SelectedModule module{0, &device, &record, true};
  const auto title = [&](CommandFile use) { return CommandFileRequest(use, module)->title; };
  EXPECT_EQ(title(CommandFile::SaveArchive), "Save frame/slot: Exp-1/Slot-5 as ...");
  EXPECT_EQ(title(CommandFile::OpenFirmware), "Load frame/slot: Exp-1/Slot-5 from ...");
  EXPECT_EQ(title(CommandFile::OpenArchive), "Load frame/slot: Exp-1/Slot-5 from ...");
  EXPECT_EQ(CommandFileRequest(CommandFile::OpenArchive, module)->defaultName, "XQV-202.LOD");
  // Without a record the default name falls back to "*.LOD"; without multiFrame the title names
  // only the slot number.
  module.record = nullptr;
  EXPECT_EQ(CommandFileRequest(CommandFile::SaveArchive, module)->defaultName, "*.LOD");
  module.multiFrame = false;
  EXPECT_EQ(title(CommandFile::SaveArchive), "Save slot: 5 as ...");
}

TEST(CommandFrame, CompletionTexts) {
  // The third argument switches to the power-down text, which replaces the did-not-complete
  // wording for a failed run.
  EXPECT_EQ(CompletionText(kRestoreTitle, true, false), "Restore of firmware complete.");
  EXPECT_EQ(CompletionText(kRestoreTitle, false, false), "Restore of firmware did not complete.");
  EXPECT_EQ(CompletionText(kRestoreTitle, false, true),
            "Although this operation did not complete, you must still power down and restart "
            "the system.");
}

TEST(CommandFrame, LevelMenuReportsAnUnknownLevelAndARefusedMenu) {
  test::ScriptedPort port;
  std::vector<unsigned> installed;
  // Stands in for the window: each menu handed to it is recorded, and resource 130 is refused.
  const auto install = [&](const MenuBar& bar) {
    installed.push_back(bar.resourceId);
    return bar.resourceId != 130;  // the window refuses the engineering menu
  };
  // Levels 0 to 3 install 129, 128, 132 and 130; levels 4 and -1 install nothing and each reports
  // 171, after the refused 130 has reported 173; the function returns true every time.
  for (int level : {0, 1, 2, 3, 4, -1}) EXPECT_TRUE(InstallMenuForLevel(level, install));
  EXPECT_EQ(installed, (std::vector<unsigned>{129, 128, 132, 130}));
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{173, 171, 171}));
}

TEST(AccessLevelTexts, NameTheLevelAndWhetherItsCodeWasAccepted) {
  const struct {
    int level;
    bool unlocked;
    const char* pane;
    const char* accepted;
  } cases[] = {
      {0, false, "Standard access", ""},
      {1, false, "Service access: locked", "Access code accepted: Service commands unlocked."},
      {2, true, "Manufacturing access: unlocked",
       "Access code accepted: Manufacturing commands unlocked."},
      {3, true, "Engineering access: unlocked",
       "Access code accepted: Engineering commands unlocked."},
      {4, false, "", ""},
  };
  // unlocked changes only the pane text; the accepted text follows the level alone, empty for
  // level 0 and for level 4.
  for (const auto& c : cases) {
    EXPECT_EQ(AccessLevelText(c.level, c.unlocked), c.pane) << c.level;
    EXPECT_EQ(AccessCodeAcceptedText(c.level), c.accepted) << c.level;
  }
}

TEST(CommandActivityTexts, NameWhatTheCommandDoesAndWhere) {
  const struct {
    unsigned command;
    const char* position;
    const char* text;
  } cases[] = {
      {ID_LOAD_FIRMWARE, "MF/Slot-2", "Loading MF/Slot-2\u2026"},
      {ID_LOAD_FIRMWARE, "", "Loading firmware\u2026"},
      {ID_ARCHIVE_AND_LOAD, "Slot 4", "Archiving and loading Slot 4\u2026"},
      {ID_CHECKSUM, "Exp-1/Slot-2", "Checking Exp-1/Slot-2\u2026"},
      {0, "", "Scanning for VXI devices\u2026"},
  };
  // Command 0 gives the scanning text; an empty position makes Load fall back to the word
  // "firmware".
  for (const auto& c : cases)
    EXPECT_EQ(CommandActivityText(c.command, c.position), c.text) << c.command << c.position;
}

TEST(ModuleEndLinesRule, SayWhatBecameOfEachModule) {
  using O = ModuleOutcome;
  const struct {
    std::vector<ModuleEnd> ends;
    Strings lines;
  } cases[] = {
      {{{"MF/Slot-1", O::Complete, "", 0}}, {}},
      {{{"MF/Slot-1", O::Complete, "verified, 32768 bytes", 0}}, {"MF/Slot-1: verified, 32768 bytes"}},
      {{{"MF/Slot-1", O::Complete, "", 0},
        {"MF/Slot-2", O::Failed, "", 168},
        {"MF/Slot-3", O::Skipped, "left out", 0},
        {"Slot 4", O::Skipped, "", 0}},
       {"MF/Slot-1: complete", "MF/Slot-2: failed (error 168)", "MF/Slot-3: skipped, left out",
        "Slot 4: skipped"}},
      {{{"MF/Slot-2", O::Failed, "archive restored", 168}},
       {"MF/Slot-2: archive restored (error 168)"}},
      {{{"MF/Slot-2", O::Failed, "failed", 0}}, {"MF/Slot-2: failed"}},
  };
  // A lone plain completion gives no lines, but beside other outcomes it gives "complete"; a skip
  // puts its detail after "skipped, ", a failure's detail replaces the word "failed", and a
  // non-zero code adds " (error N)".
  for (const auto& c : cases) EXPECT_EQ(ModuleEndLines(c.ends), c.lines);
}

}  // namespace
}  // namespace tavrel
