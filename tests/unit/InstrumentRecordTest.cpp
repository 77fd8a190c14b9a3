/*
 * Tests a CInstrument record on its own, with a ScriptedPort catching anything it reports. It
 * covers the defaults of a new record and the refusals that must come before any session opens. It
 * also covers the conversion between timeout seconds and whole milliseconds, and
 * CheckEventMessage's handling of the instrument's empty-queue reply. Each test that builds a port
 * checks afterwards which messages, if any, reached it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScriptedPort.h"
#include "instrument/Instrument.h"

namespace tavrel {
namespace {

using test::ScriptedPort;

// Slot and frame start at -1 and all four version words at 0xFFFF, the same unread values the list
// tests skip or star.
TEST(InstrumentRecord, NewRecordNamesNoModule) {
  CInstrument r;
  EXPECT_STREQ(r.devname, "");
  EXPECT_EQ(r.slotnum, -1);
  EXPECT_EQ(r.framenum, -1);
  EXPECT_EQ(r.fwmajor_ver, 0xFFFF);
  EXPECT_EQ(r.fwminor_ver, 0xFFFF);
  EXPECT_EQ(r.hwmajor_ver, 0xFFFF);
  EXPECT_EQ(r.hwminor_ver, 0xFFFF);
  EXPECT_EQ(r.messageBased, 0);
  EXPECT_EQ(r.isOpen, 0);
  EXPECT_EQ(r.locked, 0);
  EXPECT_EQ(r.debuggerGeneration, 0);
  EXPECT_EQ(r.imageBase, 0u);
  EXPECT_STREQ(r.imageBaseName, "");
}

// With no device name, Open returns false, leaves isOpen clear, leaves the lock status passed in
// untouched and reports nothing.
TEST(InstrumentRecord, OpenWithoutNameFailsSilently) {
  ScriptedPort port;
  CInstrument r;
  ViStatus lock = 12345;
  EXPECT_FALSE(r.Channel().Open(lock));
  EXPECT_EQ(r.isOpen, 0);
  EXPECT_EQ(lock, 12345);
  EXPECT_TRUE(port.Events().empty());
}

// A 63-character name fits and a 64-character one is refused. A refused name, or a null pointer,
// leaves the earlier name whole instead of cutting the new one.
TEST(InstrumentRecord, NamesThatDoNotFitAreRefusedNotCut) {
  CInstrument r;
  const std::string fits(63, 'V');
  const std::string tooLong(64, 'W');
  EXPECT_TRUE(r.SetDeviceName(fits.c_str()));
  EXPECT_EQ(std::string(r.devname), fits);
  EXPECT_FALSE(r.SetDeviceName(tooLong.c_str()));
  EXPECT_EQ(std::string(r.devname), fits);
  EXPECT_FALSE(r.SetDeviceName(nullptr));
  // Init refuses the same way, before it opens anything.
  EXPECT_FALSE(r.Init(tooLong.c_str(), ScanPass::Normal));
  EXPECT_EQ(std::string(r.devname), fits);
  EXPECT_EQ(r.isOpen, 0);
}

// Seconds are multiplied by 1000 and truncated to whole milliseconds. So 0.0015 s gives 1 ms and
// reads back as 0.001, and 0.0009 gives 0. A huge value clamps to 2147483647 ms, which is
// 2147483.647 s, and -0.5 passes through as -500.
TEST(InstrumentRecord, TimeoutConversions) {
  struct Case {
    double seconds;
    std::int32_t ms;
    double back;
  };
  const Case cases[] = {{0.0015, 1, 0.001},     {20.0, 20000, 20.0},  {60.0, 60000, 60.0},
                        {120.0, 120000, 120.0}, {0.0009, 0, 0.0},     {1e12, 2147483647, 2147483.647},
                        {-0.5, -500, -0.5}};
  for (const auto& c : cases) {
    CInstrument r;
    r.Channel().SetTimeoutSeconds(c.seconds);
    EXPECT_EQ(r.timeout, c.ms) << c.seconds;
    EXPECT_DOUBLE_EQ(r.Channel().GetTimeoutSeconds(), c.back) << c.seconds;
  }
}

// On a record that is not message-based, Query fails without writing the answer and ReadVersions
// fails the same way. Neither sends a report to the port.
TEST(InstrumentRecord, ChannelQueryRefusesModulesThatAreNotMessageBased) {
  ScriptedPort port;
  CInstrument r;  // no session, no library: any register access would fail loudly
  std::uint16_t answer = 0x1234;
  EXPECT_EQ(r.Channel().Query(0xC4FF, &answer), ChannelResult::Failed);
  EXPECT_EQ(answer, 0x1234);
  EXPECT_FALSE(r.Commands().ReadVersions());
  EXPECT_TRUE(port.Events().empty());
}

// A reply is accepted when it begins with the exact, case-sensitive empty-queue text, whatever
// follows it. Anything else is refused and reported, including a truncated text and the empty
// string.
TEST(EventMessage, OnlyTheEmptyQueueIsAccepted) {
  ScriptedPort port;
  EXPECT_TRUE(CheckEventMessage("No events to report - queue empty"));
  EXPECT_TRUE(CheckEventMessage("No events to report - queue empty\n"));
  EXPECT_TRUE(CheckEventMessage("No events to report - queue empty, really"));
  EXPECT_TRUE(port.Events().empty());

  EXPECT_FALSE(CheckEventMessage("No events to report - queue emp"));
  EXPECT_FALSE(CheckEventMessage("no events to report - queue empty"));
  EXPECT_FALSE(CheckEventMessage("-311,\"Flash write failed\""));
  EXPECT_FALSE(CheckEventMessage(""));
  // Four refusals give four events. The third, for the instrument's own status text, carries code
  // 177 with that text as its detail.
  ASSERT_EQ(port.Events().size(), 4u);
  const auto& e = port.Events()[2];
  EXPECT_EQ(e.kind, "ErrorText");
  EXPECT_EQ(e.title, "Tavrel - Error");
  EXPECT_EQ(e.code, 177u);
  EXPECT_EQ(e.text, "The follow status message was received from the instrument.");
  EXPECT_EQ(e.detail, "-311,\"Flash write failed\"");
}

}  // namespace
}  // namespace tavrel
