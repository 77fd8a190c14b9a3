/*
 * Checks the password dialog. Opening it sets the help context to 136, and Cancel or Accept sets
 * it back to 0. Entry is cut to eight characters, and OK needs some text. Accept compares the
 * entry with the code of the level it is given. Levels without a code report errors and accept
 * nothing.
 */
#include <gtest/gtest.h>

#include "ScriptedPort.h"
#include "forms/PasswordForm.h"
#include "platform/Settings.h"
#include "report/ErrorReporting.h"

namespace tavrel {
namespace {

using test::ScriptedPort;

TEST(PasswordForm, OkNeedsTextAndEntryIsCutAtEight) {
  PasswordForm form;
  form.Open();
  EXPECT_EQ(HelpContext, 136);
  EXPECT_FALSE(form.OkEnabled());
  form.SetText("123456789");
  EXPECT_EQ(form.Text(), "12345678");
  EXPECT_TRUE(form.OkEnabled());
  form.Cancel();
  EXPECT_EQ(HelpContext, 0);
}

TEST(PasswordForm, EachLevelAcceptsOnlyItsOwnExactCode) {
  ScriptedPort port;
  // Settings are reset first, so every case starts from the defaults.
  CurrentSettings() = Settings();
  struct Case {
    int level;
    const char* entry;
    bool accepted;
  };
  // Matching is exact: a different letter case, another level's code and an extra trailing digit
  // are all refused.
  const Case cases[] = {
      {1, "moonfox", true}, {1, "MOONFOX", false}, {1, "8231", false},
      {2, "8231", true},    {2, "7093", false},    {3, "7093", true},
      {3, "moonfox", false}, {3, "70931", false},
  };
  for (const auto& c : cases) {
    PasswordForm form;
    form.Open();
    form.SetText(c.entry);
    EXPECT_EQ(form.Accept(c.level), c.accepted) << c.level << " " << c.entry;
    EXPECT_EQ(HelpContext, 0);
  }
  EXPECT_TRUE(port.Events().empty());
}

TEST(PasswordForm, LevelWithoutCodeIsAnInternalError) {
  ScriptedPort port;
  PasswordForm form;
  form.Open();
  form.SetText("x");
  EXPECT_FALSE(form.Accept(0));
  form.SetText("x");
  EXPECT_FALSE(form.Accept(4));
  // The errors for level 0 and for level 4 appear in the order of the two calls.
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{172, 171}));
}

}  // namespace
}  // namespace tavrel
