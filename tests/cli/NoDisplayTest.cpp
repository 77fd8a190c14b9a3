// tavrel (the window) started where there is no display: it says so, points
// to tavrel-cli and ends with status 3 instead of Qt's abort.
#include <gtest/gtest.h>

#include "CliFixture.h"

namespace tavrel::test {
namespace {

using NoDisplayTest = CliFixture;

TEST_F(NoDisplayTest, TheWindowWithoutADisplayPointsToTheCli) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    const char* says;
  } cases[] = {
      {"nothing set", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
       "DISPLAY and WAYLAND_DISPLAY are not set"},
      {"xcb without DISPLAY", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}},
       "QT_QPA_PLATFORM is xcb but DISPLAY is not set"},
      // A display that nobody answers: Qt gives up, and we say what to do.
      {"a display nobody serves",
       {{"DISPLAY", "/nonexistent/tavrel-test-display:0"}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}},
       "Qt could not open one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliRun run = RunOf({});
    run.program = TAVREL_GUI_PROGRAM;
    for (const auto& e : c.env) run.env.push_back(e);
    const CliResult r = RunCli(run);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("tavrel: no display to show the window on"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("use tavrel-cli"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tavrel::test
