#include <gtest/gtest.h>

#include "ScriptedPort.h"
#include "platform/Clock.h"
#include "port/KeyboardWait.h"

namespace tavrel {
namespace {

using test::ScriptedPort;

TEST(WaitTicks, LastsItsTicksAndPumpsOnlyWhenAsked) {
  ScriptedPort port;
  std::uint32_t start = GetTickCount();
  WaitTicks(15, false);
  EXPECT_GE(GetTickCount() - start, 15u);
  EXPECT_EQ(port.KeyboardPumps(), 0);

  start = GetTickCount();
  WaitTicks(15, true);
  EXPECT_GE(GetTickCount() - start, 15u);
  EXPECT_GT(port.KeyboardPumps(), 0);

  PumpKeyboardMessages();
  EXPECT_GT(port.KeyboardPumps(), 1);

  // A front end without a window: the wait is as long, and nothing pumps.
  port.SetTakesKeystrokes(false);
  const int pumps = port.KeyboardPumps();
  start = GetTickCount();
  WaitTicks(15, true);
  EXPECT_GE(GetTickCount() - start, 15u);
  EXPECT_EQ(port.KeyboardPumps(), pumps);
}

}  // namespace
}  // namespace tavrel
