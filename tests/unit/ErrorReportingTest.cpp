/*
 * Tests the message helpers that show errors, warnings and yes/no questions through the port, and
 * the help context each code maps to. ShowError sets the global HelpContext to its code's range
 * while the message is open and sets it to 0 afterwards. ScriptedPort records each message's kind,
 * title, code, text and detail, and the help context in effect during the last error.
 */
#include <gtest/gtest.h>

#include "ScriptedPort.h"
#include "report/ErrorReporting.h"

namespace tavrel {
namespace {

using test::ScriptedPort;

// Codes 120 to 169 map in steps of ten onto 2000 to 2040; every code from 170 up, even 32794, maps
// to 2050; codes below 120 give -1.
TEST(HelpContextRanges, ByCode) {
  struct Case {
    unsigned code;
    int context;
  };
  const Case cases[] = {{119, -1}, {120, 2000}, {129, 2000}, {130, 2010}, {139, 2010},
                        {140, 2020}, {149, 2020}, {150, 2030}, {159, 2030}, {160, 2040},
                        {169, 2040}, {170, 2050}, {185, 2050}, {32794, 2050}};
  for (const auto& c : cases) EXPECT_EQ(HelpContextForCode(c.code), c.context) << c.code;
}

// Code 153 lies in 150–159, so it maps to 2030 while shown; the earlier value 77 is not restored,
// and the context reads 0 afterwards.
TEST(ShowError, SetsHelpContextWhileOpenAndResetsOnOk) {
  ScriptedPort port;
  HelpContext = 77;
  ShowError(153);
  ASSERT_EQ(port.Events().size(), 1u);
  const auto& e = port.Events()[0];
  EXPECT_EQ(e.kind, "Error");
  EXPECT_EQ(e.title, "Tavrel - Error");
  EXPECT_EQ(e.code, 153u);
  EXPECT_EQ(e.text,
            "The file does not match the instrument.\nEither the serial number or model ID is "
            "incorrect.");
  EXPECT_EQ(port.HelpContextSeenInLastError(), 2030);
  EXPECT_EQ(HelpContext, 0);

  ShowError(32794);
  EXPECT_EQ(port.HelpContextSeenInLastError(), 2050);
}

// Code 100 has no range, so the context already set, 140, stays in effect while the message is
// open.
TEST(ShowError, CodeBelowRangeLeavesHelpContextWhileOpen) {
  ScriptedPort port;
  HelpContext = 140;
  ShowError(100);
  EXPECT_EQ(port.HelpContextSeenInLastError(), 140);
  EXPECT_EQ(port.Events()[0].text, "");  // missing string: empty message, code still shown
  EXPECT_EQ(port.Events()[0].code, 100u);
}

TEST(ShowWarning, UsesWarningTitle) {
  ScriptedPort port;
  ShowWarning(137);
  ASSERT_EQ(port.Events().size(), 1u);
  EXPECT_EQ(port.Events()[0].kind, "Warning");
  EXPECT_EQ(port.Events()[0].title, "Tavrel - Warning");
  EXPECT_EQ(port.Events()[0].text, "No instruments where found");
}

// A null detail is shown as empty; HelpContext is left at 1190, and the test resets it so the
// global does not carry into later tests.
TEST(ShowErrorWithText, CarriesTheSecondLineAndLeavesHelpContext) {
  ScriptedPort port;
  HelpContext = 1190;
  ShowErrorWithText(177, "Flash verify failed");
  ShowErrorWithText(151, nullptr);
  ASSERT_EQ(port.Events().size(), 2u);
  EXPECT_EQ(port.Events()[0].kind, "ErrorText");
  EXPECT_EQ(port.Events()[0].detail, "Flash verify failed");
  EXPECT_EQ(port.Events()[1].detail, "");
  EXPECT_EQ(HelpContext, 1190);
  HelpContext = 0;
}

// A detail may quote a file or a module: its control characters come
// escaped, its own line breaks stay; a file name is escaped whole, so that
// its line break cannot pass for the reason's line.
TEST(ShowErrorWithText, ControlCharactersOfNamesComeEscaped) {
  // ShowFileError escapes the whole file name, line break included, then adds the system text for
  // errno 2 on a line of its own.
  ScriptedPort port;
  ShowErrorWithText(185, "Line 3: \x1b[2Jcleared\nsecond line");
  ShowFileError(151, "/a/B\nC\x1b.LOD", 2);
  ASSERT_EQ(port.Events().size(), 2u);
  EXPECT_EQ(port.Events()[0].detail, "Line 3: \\x1B[2Jcleared\nsecond line");
  EXPECT_EQ(port.Events()[1].detail, "/a/B\\nC\\x1B.LOD\nNo such file or directory");
}

TEST(AskYesNo, ReturnsTheAnswerIncludingEscape) {
  // Answers are queued and given out in order; Cancel comes back unchanged, as Escape would.
  ScriptedPort port;
  port.AnswerYesNo(Answer::Yes);
  port.AnswerYesNo(Answer::Cancel);
  EXPECT_EQ(AskYesNo(32791), Answer::Yes);
  EXPECT_EQ(AskYesNo(32791), Answer::Cancel);
  EXPECT_EQ(port.Events()[0].text,
            "Do you really want to load the selected software into the instrument.");
}

}  // namespace
}  // namespace tavrel
