/*
 * Checks the menu bars for access levels 0 to 3 against expected text, which items start grayed,
 * that every item's command has a prompt string, and the list of help topics in use. Describe
 * flattens a MenuBar into one string so a whole bar can be compared at once. The shared constants
 * hold the menus common to several levels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/MenuTable.h"
#include "report/HelpTopics.h"
#include "report/StringTable.h"

namespace tavrel {
namespace {

// "Title: item, item | Title: ..." with "-" for a separator and the command
// in brackets, so a whole bar compares in one line.
std::string Describe(const MenuBar& bar) {
  std::string out;
  for (const Menu& m : bar.menus) {
    if (!out.empty()) out += " | ";
    out += std::string(m.title) + ":";
    for (const MenuItem& item : m.items) {
      out += " ";
      out += item.IsSeparator() ? std::string("-")
                                : std::string(item.text) + "(" + std::to_string(item.command) + ")";
    }
  }
  return out;
}

// The Execute menu for every level. The numbers are command IDs, & marks the access key and &&
// stands for a literal ampersand.
const std::string kExecute =
    "E&xecute: &Archive && Load Firmware...(32778) &Load Firmware...(32779) Archive "
    "&Firmware...(32780) &Restore Archived Firmware...(32781) &Checksum(32782) Select Modules With "
    "&Newer Firmware(32830)";
// View and Help end every bar; the separator in Help shows as -.
const std::string kViewHelp =
    " | &View: &Status Bar(59393) &History...(32820) | &Help: &Contents...(32783) &Search...(32793) - &About "
    "tavrel...(57664)";
// Edit appears only from level 1 up, between File and Execute.
const std::string kEdit = " | &Edit: &Change Serial number && Options...(32792) | ";

TEST(MenuForLevel, BarsOfEachLevel) {
  struct Case {
    int level;
    unsigned resource;
    std::string bar;
  };
  // Level 3 adds Build LOD file at the end of Execute. Levels 1 and 2 share one command for their
  // password item, while level 3 uses another.
  const Case cases[] = {
      {0, 129, "&File: E&xit(57665) | " + kExecute + kViewHelp},
      {1, 128, "&File: &Service Password...(32784) E&xit(57665)" + kEdit + kExecute + kViewHelp},
      {2, 132,
       "&File: &Manufacturing Password...(32784) E&xit(57665)" + kEdit + kExecute + kViewHelp},
      {3, 130,
       "&File: &Engineering Password...(32786) E&xit(57665)" + kEdit + kExecute +
           " &Build LOD file...(32788)" + kViewHelp},
  };
  for (const auto& c : cases) {
    const MenuBar* bar = MenuForLevel(c.level);
    ASSERT_NE(bar, nullptr) << c.level;
    EXPECT_EQ(bar->resourceId, c.resource) << c.level;
    EXPECT_EQ(Describe(*bar), c.bar) << c.level;
  }
  // Levels outside 0 to 3 have no bar.
  EXPECT_EQ(MenuForLevel(-1), nullptr);
  EXPECT_EQ(MenuForLevel(4), nullptr);
}

TEST(MenuForLevel, ExecuteAndPrivilegedItemsStartGrayed) {
  for (int level = 0; level <= 3; ++level) {
    for (const Menu& m : MenuForLevel(level)->menus) {
      for (const MenuItem& item : m.items) {
        // The check relies on the execute commands running from ID_ARCHIVE_AND_LOAD to
        // ID_CHECKSUM. Select Modules With Newer Firmware lies outside that range and starts
        // enabled, as do separators.
        const bool ruled = (item.command >= ID_ARCHIVE_AND_LOAD && item.command <= ID_CHECKSUM) ||
                           item.command == ID_BUILD_LOD_FILE || item.command == ID_CHANGE_SERIAL;
        EXPECT_EQ(item.grayed, ruled) << level << " " << (item.text ? item.text : "-");
      }
    }
  }
}

TEST(PromptIdForCommand, EveryItemHasAPromptInTheStringTable) {
  for (int level = 0; level <= 3; ++level) {
    for (const Menu& m : MenuForLevel(level)->menus) {
      for (const MenuItem& item : m.items) {
        if (item.IsSeparator()) continue;
        EXPECT_FALSE(LoadString(PromptIdForCommand(item.command)).empty()) << item.text;
      }
    }
  }
  EXPECT_EQ(LoadString(PromptIdForCommand(ID_CHANGE_SERIAL)), "Show change serial number dialog");
  EXPECT_EQ(LoadString(PromptIdForCommand(ID_BUILD_LOD_FILE)),
            "Builds a LOD file from a HEX file .");
  // Search shares its number with an error message; its prompt is the finder's.
  EXPECT_EQ(LoadString(PromptIdForCommand(ID_HELP_SEARCH)), "List the help topics");
  // A command of 0 maps to prompt ID 0.
  EXPECT_EQ(PromptIdForCommand(0), 0u);
}

TEST(HelpTopicsInUse, NamesEveryDialogAndErrorGroup) {
  // Sorted ascending; a new dialog or error help topic must be added here for the test to pass.
  const std::vector<int> expected = {136, 137, 140, 1000, 1010, 1060, 1160, 1180, 1190,
                                     2000, 2010, 2020, 2030, 2040, 2050};
  EXPECT_EQ(HelpTopicsInUse(), expected);
}

}  // namespace
}  // namespace tavrel
