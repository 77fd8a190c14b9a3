// At a terminal: access codes are typed without echo and never shown,
// questions are asked, and progress is drawn.
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "DemoFixture.h"

namespace tavrel::test {
namespace {

// Runs tavrel-cli without the demo mainframe, with typed replies to its prompts.
class TerminalTest : public CliFixture {
 protected:
  CliResult OnTerminal(std::vector<std::string> args, const std::vector<TerminalReply>& replies) {
    // Each reply pairs a prompt text with what is typed once that prompt appears.
    return RunCliOnTerminal(RunOf(std::move(args)), replies);
  }
};

TEST_F(TerminalTest, AccessCodeIsTypedWithoutEcho) {
  UseQuickAccessCodes();
  // A .HEX file with only a termination record and no data; build-lod still succeeds on it.
  dir_.Write("FW.HEX", "S70500000000FA\n");
  const CliResult r = OnTerminal({"--level", "engineering", "build-lod", "--model-id", "5",
                                  "--nomenclature", "N", "--version", "1.0", "--hex", "FW.HEX",
                                  "-o", "OUT.LOD"},
                                 {{"Access code (engineering): ", "7093"}});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Access code (engineering): "), std::string::npos) << r.out;
  // The prompt is shown, but the code typed after it never reaches the output.
  EXPECT_EQ(r.out.find("7093"), std::string::npos) << r.out;
}

TEST_F(TerminalTest, NewCodeMustBeTypedTwiceAlike) {
  UseQuickAccessCodes();
  // The two entries of the new code differ only in their last character, so the change is refused
  // with status 1. None of the three codes typed may show in the output.
  const CliResult r = OnTerminal({"set-access-code", "--level", "manufacturing"},
                                 {{"Current access code (manufacturing): ", "8231"},
                                  {"New access code (manufacturing): ", "abc123"},
                                  {"Repeat the new access code: ", "abc124"}});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("the two entries of the new access code differ"), std::string::npos)
      << r.out;
  for (const char* code : {"8231", "abc123", "abc124"})
    EXPECT_EQ(r.out.find(code), std::string::npos) << r.out;
}

class DemoTerminalTest : public DemoFixture {};

TEST_F(DemoTerminalTest, TheQuestionIsAskedAndProgressDrawn) {
  // Without --yes the question is asked, and the reply "y" lets the load go on.
  const CliResult r = RunCliOnTerminal(
      RunOf({"load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"}),
      {{"MF/Slot-1: firmware 2.3 now, 2.4 once loaded. [y/N] ", "y"}});
  EXPECT_NE(r.out.find("Do you really want to load the selected software into the instrument."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Scanning for VXI devices: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Tavrel - Loading MF/Slot-1: Sending firmware to instrument ["),
            std::string::npos)
      << r.out;
  // The time left is guessed from the first of the three blocks on.
  EXPECT_NE(r.out.find("%, about "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] 100%"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Load of firmware complete."), std::string::npos) << r.out;
}

TEST_F(DemoTerminalTest, NoProgressWithoutATerminal) {
  const CliResult r = Run({"--yes", "archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/A.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A carriage return in stderr is taken as a sign that a progress line was drawn; without a
  // terminal there must be none.
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Scanning"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tavrel::test
