/*
 * Tests two start-up checks. AccessLevelFromCommandLine maps the joined command-line text to an
 * access level, and NoDisplayReason says why no window could be shown. CommandLineText joins the
 * arguments after the program name, and its result feeds the level lookup, so the two must agree
 * on spacing.
 */
#include <gtest/gtest.h>

#include "app/DisplayCheck.h"
#include "app/StartupArguments.h"

namespace tavrel {
namespace {

TEST(CommandLine, AccessLevelComparesTheWholeText) {
  struct Case {
    const char* text;
    int level;
  };
  // Only the exact texts -R, -Q and -K give levels 1, 2 and 3. Lower case, extra blanks, combined
  // or repeated flags, a missing dash and a doubled dash all give 0.
  const Case cases[] = {{"", 0},     {"-K", 3},  {"-Q", 2},   {"-R", 1},   {"-r", 0},
                        {"-k", 0},   {"-R ", 0}, {" -R", 0},  {"-RK", 0},  {"-K -R", 0},
                        {"-X", 0},   {"K", 0},   {"--R", 0}};
  for (const auto& c : cases) EXPECT_EQ(AccessLevelFromCommandLine(c.text), c.level) << c.text;
}

TEST(CommandLine, ArgumentsJoinWithSingleBlanks) {
  const char* none[] = {"tavrel"};
  const char* one[] = {"tavrel", "-R"};
  const char* two[] = {"tavrel", "-R", "x"};
  // A blank inside an argument is kept by the join, so "-R " does not match -R.
  const char* trailing[] = {"tavrel", "-R "};
  EXPECT_EQ(CommandLineText(1, none), "");
  EXPECT_EQ(CommandLineText(2, one), "-R");
  EXPECT_EQ(CommandLineText(3, two), "-R x");
  EXPECT_EQ(AccessLevelFromCommandLine(CommandLineText(3, two)), 0);
  EXPECT_EQ(AccessLevelFromCommandLine(CommandLineText(2, trailing)), 0);
}

TEST(DisplayCheck, AWindowNeedsADisplayUnlessThePlatformNeedsNone) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    const char* reason;  // "" when the window can be shown
  };
  // QT_QPA_PLATFORM decides which variable matters, and text after ':' is ignored. An unset or
  // empty platform needs either display variable, offscreen and vnc need neither, xcb needs
  // DISPLAY and wayland needs WAYLAND_DISPLAY. A ';' list is satisfied by any entry it names, and
  // empty strings count as unset.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "DISPLAY and WAYLAND_DISPLAY are not set"},
      {"", "", "", "DISPLAY and WAYLAND_DISPLAY are not set"},
      {nullptr, ":0", nullptr, ""},
      {nullptr, nullptr, "wayland-0", ""},
      {"offscreen", nullptr, nullptr, ""},
      {"vnc:size=800x600", nullptr, nullptr, ""},
      {"xcb", nullptr, "wayland-0", "QT_QPA_PLATFORM is xcb but DISPLAY is not set"},
      {"xcb:option", ":0", nullptr, ""},
      {"wayland", ":0", nullptr, "QT_QPA_PLATFORM is wayland but WAYLAND_DISPLAY is not set"},
      {"wayland;xcb", ":0", nullptr, ""},
      {"wayland;xcb", nullptr, nullptr,
       "QT_QPA_PLATFORM is wayland;xcb but neither DISPLAY nor WAYLAND_DISPLAY is set"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoDisplayReason(c.platform, c.display, c.wayland), c.reason)
        << (c.platform ? c.platform : "(unset)") << " " << (c.display ? c.display : "(unset)");
}

}  // namespace
}  // namespace tavrel
