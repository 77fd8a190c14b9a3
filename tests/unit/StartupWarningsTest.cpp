/*
 * Tests the texts shown after start-up steps. ResourceManagerTrouble turns how the resource
 * manager's run ended, together with whether the VISA configuration file exists, into a message
 * that is empty when all went well. InstanceMarkerQuestion wraps a reason in the question asked
 * before going on.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "app/StartupWarnings.h"

namespace tavrel {
namespace {

using Kind = ProgramOutcome::Kind;

TEST(ResourceManagerTrouble, SaysWhatHappenedToTheRun) {
  test::TempDir dir;
  const std::string present = dir.Write("visa.ini", "[Resources]\n");
  const std::string missing = dir / "gone.ini";
  const std::string rm = "The resource manager (/opt/resman +T)";
  const struct {
    const char* name;
    ProgramOutcome outcome;
    std::string config;
    std::string text;
  } cases[] = {
      {"a sound run", {Kind::Exited, 0}, present, ""},
      {"exit status", {Kind::Exited, 1}, present, rm + " ended with exit status 1."},
      {"signal", {Kind::Signalled, 9}, present, rm + " was ended by signal 9 (Killed)."},
      {"still running, configuration not judged", {Kind::Running, 0}, missing,
       rm + " was still running after the 60-second wait; the scan goes on without waiting for it."},
      {"no configuration", {Kind::Exited, 0}, missing,
       "The VISA configuration file " + missing + " is missing after the resource manager ran."},
      {"exit status and no configuration", {Kind::Exited, 2}, missing,
       rm + " ended with exit status 2.\nThe VISA configuration file " + missing +
           " is missing after the resource manager ran."},
      {"collected elsewhere", {Kind::None, 0}, present, ""},
  };
  // Problems are joined by a newline, with the run's own problem first. A run that is still going
  // is reported without judging the configuration file, and Kind::None reports nothing. The 60
  // passed in is the wait quoted in the text, and signal 9 is shown with its name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResourceManagerTrouble("/opt/resman +T", c.config, 60, c.outcome), c.text);
  }
}

TEST(InstanceMarkerTexts, NameTheProblem) {
  // The reason is placed into the text with a full stop after it, followed by a blank line before
  // the question.
  EXPECT_EQ(InstanceMarkerQuestion("/run/user/0 is not private (others may write to it)"),
            "The single-instance marker cannot be used: /run/user/0 is not private (others may "
            "write to it).\n\nAnother copy of Tavrel may be running unnoticed.  Continue?");
}

}  // namespace
}  // namespace tavrel
