// debug on the demo mainframe: a module that runs its application is
// switched into its debugger, is then updated like the others, and a power
// cycle returns it to its application; what cannot be switched says why.
#include <gtest/gtest.h>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

// Fixture with the demo mainframe, plus the quick access codes added before each test.
class DebugCliTest : public DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    UseQuickAccessCodes();
  }

  // debug at the service level, its code on stdin.
  CliResult Debug(std::vector<std::string> args) const {
    // Global options go before the command, so they are inserted at the front of the arguments.
    args.insert(args.begin(), {"--level", "service", "--password-stdin"});
    return Run(args, "moonfox\n");
  }

  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(DebugCliTest, ASwitchedModuleIsUpdatedAndAPowerCycleReturnsIt) {
  // Without a Yes nothing is sent.
  const CliResult asked = Debug({"debug", "-m", "MF/Slot-3"});
  EXPECT_EQ(asked.status, 1) << asked.err;
  EXPECT_EQ(asked.out, "MF/Slot-3: left out\nSwitch into debug mode did not complete.\n");
  EXPECT_FALSE(Entry(ListJson(), "unsupported", "MF/Slot-3").is_null());

  const CliResult r = Debug({"--yes", "debug", "-m", "MF/Slot-3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "MF/Slot-3: now runs its debugger 1.5, in the list of modules supported for firmware "
            "loading\nSwitch into debug mode complete.\n");
  EXPECT_TRUE(Has(r.err, "Please don't forget! MF/Slot-3 runs its debugger until the mainframe's "
                         "power is cycled; a power cycle returns it to its application."))
      << r.err;
  // After the switch the module is listed as supported, in debug mode, and the update below then
  // runs without any access level.
  const nlohmann::json switched = Entry(ListJson(), "supported", "MF/Slot-3");
  ASSERT_FALSE(switched.is_null());
  EXPECT_EQ(switched["mode"], "debug");
  EXPECT_EQ(switched["fw_rev"], "3.1");

  const CliResult update = Run({"--yes", "update", "-m", "MF/Slot-3"});
  EXPECT_EQ(update.status, 0) << update.err;
  // The power cycle puts the module back in the unsupported list in application mode, with the
  // revision the update gave it and the same serial.
  ASSERT_EQ(Sim({"power-cycle", Demo()}).status, 0);
  const nlohmann::json back = Entry(ListJson(), "unsupported", "MF/Slot-3");
  ASSERT_FALSE(back.is_null());
  EXPECT_EQ(back["mode"], "application");
  EXPECT_EQ(back["fw_rev"], "3.2");
  EXPECT_EQ(back["serial"], "AB01234");
}

TEST_F(DebugCliTest, WhatCannotBeSwitchedSaysWhy) {
  // Holding Exp-1/Slot-1 for another program sets up the last case.
  Fault("Exp-1/Slot-1", {"held-by-other"});
  struct Case {
    std::vector<std::string> args;
    bool service;
    int status;
    const char* said;
  };
  // Status 2 marks usage errors, 1 a module that cannot be switched, and 0 a module already in its
  // debugger. The first case runs without a level.
  const Case cases[] = {
      {{"debug", "-m", "MF/Slot-3"}, false, 2, "debug needs --level service, manufacturing or engineering"},
      {{"debug"}, true, 2, "--module is required"},
      {{"debug", "-m", "MF/Slot-9"}, true, 2, "position MF/Slot-9 names no module"},
      {{"--yes", "debug", "-m", "MF/Slot-1"}, true, 0, "MF/Slot-1: already runs its debugger"},
      {{"--yes", "debug", "-m", "MF/Slot-6"}, true, 1,
       "MF/Slot-6: not a module of the maker (manufacturer ID 3000): Tavrel knows no debugger of it"},
      {{"--yes", "debug", "-m", "MF/Slot-7"}, true, 1,
       "MF/Slot-7: not message-based: it has no debugger to switch to"},
      {{"--yes", "debug", "-m", "Exp-1/Slot-1"}, true, 1,
       "Exp-1/Slot-1: in use by another program (message 181"},
  };
  for (const Case& c : cases) {
    // Labels each failure with the case's last argument, which is its position or the command
    // name.
    SCOPED_TRACE(c.args.back());
    const CliResult r = c.service ? Debug(c.args) : Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(Has(r.out + r.err, c.said)) << r.out << r.err;
    // Nothing was switched: no reminder.
    EXPECT_FALSE(Has(r.err, "Please don't forget")) << r.err;
  }
}

}  // namespace
}  // namespace tavrel::test
