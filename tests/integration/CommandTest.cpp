// The word-serial channel and the command set against simulated modules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "DiscoveryFixture.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::DiscoveryTest;
using test::ImageSpec;
using test::MakeImage;
using test::SimMainframe;

// Six modules in frame 0, each carrying one behaviour under test: a clean debugger, writes that
// fail, reads that fail, an application whose error state never clears, an erase that reports an
// event, and an application whose register access fails; a persistent fault fails every access
// from the nth on.
constexpr char kModules[] = R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: VANDELORN DEBUGGER 1.6
        flash_size: 0x400000
      - slot: 4
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
        faults:
          fail_write: {nth: 1, persistent: true}
      - slot: 6
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
        faults:
          fail_read: {nth: 1, persistent: true}
      - slot: 8
        manufacturer_id: 4020
        model_code: 0x101
        application: XQV {version}
        firmware_version: "2.1"
        faults:
          err_stuck_clear: true
      - slot: 10
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
        faults:
          erase_event: Erase failed
      - slot: 11
        manufacturer_id: 4020
        model_code: 0x101
        application: XQV {version}
        firmware_version: "2.1"
        faults:
          fail_register: {nth: 1, persistent: true}
)";

// The resource names of the six modules, in the order they are listed above; each test opens the
// one whose fault it needs.
constexpr char kClean[] = "VXI0::16::INSTR";
constexpr char kFailWrite[] = "VXI0::32::INSTR";
constexpr char kFailRead[] = "VXI0::48::INSTR";
constexpr char kErrStuck[] = "VXI0::64::INSTR";
constexpr char kEraseEvent[] = "VXI0::80::INSTR";
constexpr char kFailRegister[] = "VXI0::88::INSTR";

class Commands : public DiscoveryTest {
 protected:
  // Slots 2 and 10 both get the image, so the clean module and the erase-event module have a
  // parameter block to read and a checksum to report.
  void SetUp() override {
    image = MakeImage({.major = 3, .minor = 4, .modelWord = 0x0101, .serial = 0x0FC004D2});
    mf.WriteFlash(0, 2, image);
    mf.WriteFlash(0, 10, image);
    OpenVisa(true);
  }

  // An open, locked, message-based record, without the rest of discovery.
  CInstrument Record(const char* name) {
    // Discovery is skipped, so the log holds only the calls a test makes itself; messageBased is
    // set directly on the record.
    CInstrument r;
    EXPECT_TRUE(r.SetDeviceName(name));
    ViStatus lock = VI_SUCCESS;
    EXPECT_TRUE(r.Channel().Open(lock));
    EXPECT_EQ(lock, VI_SUCCESS);
    r.messageBased = 1;
    return r;
  }

  // Shim log lines of one resource, without the resource name.
  std::vector<std::string> Calls(const std::string& name) const {
    std::vector<std::string> out;
    // Keeps only the lines of one resource and cuts the name out of them, so "write
    // VXI0::16::INSTR *CLS" becomes "write *CLS" and an empty payload leaves "write ".
    for (const auto& line : test::ReadLines(logPath)) {
      const auto space = line.find(' ');
      const std::string rest = line.substr(space + 1);
      if (rest.rfind(name, 0) != 0) continue;
      const std::string tail = rest.substr(name.size());
      out.push_back(line.substr(0, space) + (tail.empty() ? "" : tail));
    }
    return out;
  }

  // A .LOD body whose parameter block gives the range [start, end).
  std::string Body(std::uint32_t address, std::uint32_t rangeStart, std::uint32_t rangeEnd) {
    // Takes the image's first 0x60 bytes and writes the range big-endian at 0x18 and 0x1C;
    // rangeEnd 0x4020100 puts 04 02 01 00 at 0x1C to 0x1F. A fixed S7 record then closes the body.
    std::vector<std::uint8_t> bytes(image.begin(), image.begin() + 0x60);
    for (int i = 0; i < 4; ++i) {
      bytes[0x18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rangeStart >> (24 - 8 * i));
      bytes[0x1C + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rangeEnd >> (24 - 8 * i));
    }
    return test::S3Body(bytes, address) + "S70500000000FA\n";
  }

  bool Erase(CInstrument& r, const std::string& body, std::int32_t& length) {
    // EraseFlash reads its body from a FILE*, so the text is written to a file first; length
    // receives the range the erase took from the block.
    const std::string path = start.Write("body.txt", body);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const bool result = r.Commands().EraseFlash(length, f);
    std::fclose(f);
    return result;
  }

  SimMainframe mf{kModules};
  std::vector<std::uint8_t> image;
};

// The reply is n bytes long: a read of exactly n ends on END, a read of n-1 is cut short and says
// so, and the next read returns the remaining '6'; a negative size fails with count 0, and nothing
// is shown to the user.
TEST_F(Commands, ChannelReadEndsAtEndOrWhenTheBufferIsFull) {
  CInstrument r = Record(kClean);
  const std::string reply = "VANDELORN DEBUGGER 1.6";
  const auto n = static_cast<std::int16_t>(reply.size());
  char buffer[64] = {};
  std::uint16_t count = 0;

  ASSERT_EQ(r.Channel().Send("ID?", 3), ChannelResult::Ok);
  EXPECT_EQ(r.Channel().Read(buffer, n, count), ChannelResult::Ok);  // END on byte n
  EXPECT_EQ(count, reply.size());
  EXPECT_EQ(std::string(buffer, count), reply);

  ASSERT_EQ(r.Channel().Send("ID?", 3), ChannelResult::Ok);
  EXPECT_EQ(r.Channel().Read(buffer, static_cast<std::int16_t>(n - 1), count),
            ChannelResult::ReplyLongerThanBuffer);
  EXPECT_EQ(count, reply.size() - 1);
  EXPECT_EQ(r.Channel().Read(buffer, n, count), ChannelResult::Ok);  // the rest, with END
  EXPECT_EQ(count, 1);
  EXPECT_EQ(buffer[0], '6');

  EXPECT_EQ(r.Channel().Read(buffer, -1, count), ChannelResult::Failed);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(port.Events().empty()) << port.Transcript();
}

// count starts at 99 to show that a failed read resets it to 0; at the channel level the failure
// stays silent, unlike the command reads below, which report 149.
TEST_F(Commands, ChannelReadFailureIsNotReported) {
  CInstrument r = Record(kFailRead);
  char buffer[16];
  std::uint16_t count = 99;
  ASSERT_EQ(r.Channel().Send("ID?", 3), ChannelResult::Ok);
  EXPECT_EQ(r.Channel().Read(buffer, 15, count), ChannelResult::Failed);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(port.Events().empty()) << port.Transcript();
}

// Send turns END on and SendNoEnd turns it off, and each sets the record's time-out of 1234 again
// before writing.
TEST_F(Commands, SendSetsEndAndTimeOutBeforeEveryWrite) {
  CInstrument r = Record(kClean);
  r.timeout = 1234;
  EXPECT_EQ(r.Channel().Send("", 0), ChannelResult::Ok);
  EXPECT_EQ(r.Channel().SendNoEnd("*CLS", 4), ChannelResult::Ok);
  const std::vector<std::string> expected = {
      "set 3FFF0016 1", "set 3FFF001A 1234", "write ",  // length 0 still writes
      "set 3FFF0016 0", "set 3FFF001A 1234", "write *CLS"};
  EXPECT_EQ(Calls(kClean), expected);
}

// The failed write is reported twice, once as a VISA error naming MF/Slot-4 (148) and once by the
// query that needed it (160 for the checksum, 161 for the event message); the checksum text is
// cleared even then.
TEST_F(Commands, FailedSendIsReportedTwice) {
  CInstrument r = Record(kFailWrite);
  char text[kChecksumTextSize] = "untouched";
  EXPECT_FALSE(r.Commands().QueryChecksum(text));
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{148, 160})) << port.Transcript();
  EXPECT_EQ(port.Events()[0].kind, "VisaError");
  EXPECT_EQ(port.Events()[0].detail.rfind("MF/Slot-4\r\n", 0), 0u);
  EXPECT_STREQ(text, "");
  char event[kEventTextSize];
  EXPECT_FALSE(r.Commands().QueryEventMessage(event));
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{148, 160, 148, 161}));
  EXPECT_EQ(port.Events().back().text, "The instrument failed to response to an 'EVMSG?'.");
}

// The good checksum is the image's last two bytes as four upper-case hex digits; a bad image still
// gives four characters, but the query returns false, and neither case raises an event.
TEST_F(Commands, ChecksumGoodAndBad) {
  CInstrument r = Record(kClean);
  char text[kChecksumTextSize] = {};
  EXPECT_TRUE(r.Commands().QueryChecksum(text));
  char expected[8];
  std::snprintf(expected, sizeof expected, "%02X%02X", image[image.size() - 2], image.back());
  EXPECT_STREQ(text, expected);

  ImageSpec spec{.major = 3, .minor = 4, .modelWord = 0x0101, .goodChecksum = false};
  const auto bad = MakeImage(spec);
  mf.WriteFlash(0, 2, bad);
  EXPECT_FALSE(r.Commands().QueryChecksum(text));
  EXPECT_EQ(std::strlen(text), 4u);
  EXPECT_TRUE(port.Events().empty()) << port.Transcript();
}

// The box has no owner window, and the wait cursor is back to depth 0 afterwards.
TEST_F(Commands, FailedDebugSwitchIsShownInAMessageBox) {
  CInstrument r = Record(kFailWrite);
  EXPECT_FALSE(SetDebugMode(r.session));
  ASSERT_EQ(port.boxes.size(), 1u) << port.Transcript();
  EXPECT_EQ(port.boxes[0].text, "Tavrel: failed to set Vilk Debug mode");
  EXPECT_EQ(port.boxes[0].caption, "Tavrel -- Error");
  EXPECT_EQ(port.boxes[0].buttons, MessageButtons::Ok);
  EXPECT_FALSE(port.boxes[0].ownedByMainWindow);
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

// imageBaseName is filled in by hand because TestForDebugMode is not run; each failed read reports
// 149 as a plain Error event.
TEST_F(Commands, ReadFailureOfChecksumAndParameterBlock) {
  CInstrument r = Record(kFailRead);
  std::strcpy(r.imageBaseName, "0x4020000");
  char text[kChecksumTextSize];
  EXPECT_FALSE(r.Commands().QueryChecksum(text));
  std::uint8_t block[kParameterBlockSize];
  EXPECT_FALSE(r.Commands().ReadParameterBlock(block));
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{149, 149})) << port.Transcript();
  EXPECT_EQ(port.Events()[0].kind, "Error");
}

// TestForDebugMode must put the session's earlier time-out of 12345 back. ReadParameterBlock
// copies 0x4D bytes of the image and writes 0 at 0x4D over the 0xEE fill; the request gives its
// size as lower-case "0x4d".
TEST_F(Commands, DebugTestRestoresTheSessionTimeOutAndReadsTheBlock) {
  CInstrument r = Record(kClean);
  ASSERT_EQ(Visa().viSetAttribute(r.session, VI_ATTR_TMO_VALUE, 12345), VI_SUCCESS);
  EXPECT_TRUE(r.Commands().TestForDebugMode());
  ViUInt32 tmo = 0;
  ASSERT_EQ(Visa().viGetAttribute(r.session, VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);
  EXPECT_EQ(tmo, 12345u);
  EXPECT_EQ(r.debugMode, 1);
  EXPECT_EQ(r.imageBase, 0x4020000u);

  std::uint8_t block[kParameterBlockSize];
  std::memset(block, 0xEE, sizeof block);
  EXPECT_TRUE(r.Commands().ReadParameterBlock(block));
  EXPECT_EQ(std::memcmp(block, image.data(), 0x4D), 0);
  EXPECT_EQ(block[0x4D], 0);
  const auto calls = Calls(kClean);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "write ARCH? 0x4020000,0x4d"), calls.end());
  EXPECT_TRUE(port.Events().empty()) << port.Transcript();
}

TEST_F(Commands, WordSerialProtocolErrorAndRegisterFailure) {
  CInstrument stuck = Record(kErrStuck);
  // Both reads fail on the stuck module and leave all-ones values, 0xFFFF and 0xFFFFFFFF, without
  // any event; the other module's register failure is reported as 141.
  EXPECT_FALSE(stuck.Commands().ReadVersions());
  EXPECT_EQ(stuck.fwmajor_ver, 0xFFFF);
  EXPECT_FALSE(stuck.Commands().ReadSerialNumber());
  EXPECT_EQ(stuck.serialnumber, 0xFFFFFFFFu);
  EXPECT_TRUE(port.Events().empty()) << port.Transcript();  // ERR* clear: silent

  CInstrument broken = Record(kFailRegister);
  std::uint16_t answer = 0;
  EXPECT_EQ(broken.Channel().Query(0xC4FF, &answer), ChannelResult::Failed);
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{141}) << port.Transcript();
  EXPECT_EQ(port.Events()[0].text, "An error occurred while doing a 16 bit word serial input.");
}

TEST_F(Commands, EventMessagesFromTheModule) {
  CInstrument r = Record(kClean);
  char event[kEventTextSize];
  // An empty queue passes CheckEventMessage; after an unknown command the next message names it,
  // and the check reports 177 with that message as its detail.
  EXPECT_TRUE(r.Commands().QueryEventMessage(event));
  EXPECT_STREQ(event, "No events to report - queue empty");
  EXPECT_TRUE(CheckEventMessage(event));

  ASSERT_EQ(r.Channel().Send("BOGUS", 5), ChannelResult::Ok);
  EXPECT_TRUE(r.Commands().QueryEventMessage(event));
  EXPECT_FALSE(CheckEventMessage(event));
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{177});
  EXPECT_EQ(port.Events()[0].detail, event);
  EXPECT_NE(std::string(event).find("BOGUS"), std::string::npos);
}

// Across the cases, 0x200000 gets 120000 ms while 0x1FFFFE and 0x100 get 60000 ms, so each full
// 0x200000 adds one minute to a one-minute base.
TEST_F(Commands, EraseTimeOutGrowsByAMinutePerTwoMegabytes) {
  struct Case {
    std::uint32_t length;
    const char* command;
    const char* timeout;
  };
  const Case cases[] = {{0x200000, "write ERASE 0x4020000,0x200000", "set 3FFF001A 120000"},
                        {0x1FFFFE, "write ERASE 0x4020000,0x1FFFFE", "set 3FFF001A 60000"},
                        {0x100, "write ERASE 0x4020000,0x100", "set 3FFF001A 60000"}};
  CInstrument r = Record(kClean);
  ASSERT_TRUE(r.Commands().TestForDebugMode());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Clearing the log for each case leaves Calls with only this erase's exchange.
    std::remove(logPath.c_str());
    std::int32_t length = 0;
    EXPECT_TRUE(Erase(r, Body(0x4020000, 0x4020000, 0x4020000 + c.length), length));
    EXPECT_EQ(length, static_cast<std::int32_t>(c.length));
    // The ERASE write goes out under the record's own 20000; only the EVMSG? exchange uses the
    // longer value, and 20000 is back afterwards.
    EXPECT_EQ(r.timeout, 20000);  // the record's own time-out is back
    const auto calls = Calls(kClean);
    // The erase time-out holds for the "EVMSG?" exchange, write and read.
    const std::vector<std::string> expected = {"set 3FFF0016 1", "set 3FFF001A 20000", c.command,
                                               "set 3FFF0016 1", c.timeout, "write EVMSG?",
                                               c.timeout};
    EXPECT_EQ(calls, expected);
  }
  EXPECT_TRUE(port.Events().empty()) << port.Transcript();
}

TEST_F(Commands, EraseRefusesBadBodiesBeforeSendingAnything) {
  CInstrument r = Record(kClean);
  ASSERT_TRUE(r.Commands().TestForDebugMode());
  // Clearing the log after TestForDebugMode lets the final check prove that no bad body reached
  // the module.
  std::remove(logPath.c_str());
  struct Case {
    std::string body;
    unsigned code;
  };
  const Case cases[] = {
      {Body(0x4020000, 0x4020100, 0x4020100), 32794},  // empty range
      {Body(0x4020000, 0x4020100, 0x4020000), 32794},  // end below start
      {Body(0x4200000, 0x4200000, 0x4200100), 159},    // not this module's base
      {"S1130000" + std::string(300, '0') + "\n", 159},  // not S3 records
      {Body(0x4020000, 0x4020000, 0x4020100).substr(0, 255), 163},  // shorter than 256
  };
  for (const auto& c : cases) {
    port.ClearEvents();
    std::int32_t length = 0;
    EXPECT_FALSE(Erase(r, c.body, length));
    EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{c.code}) << port.Transcript();
  }
  EXPECT_TRUE(Calls(kClean).empty());
}

// The module's erase event comes back as 177 with its text as the detail, and the time-out is
// restored on this failing path too.
TEST_F(Commands, EraseEventIsShownAndTheTimeOutRestored) {
  CInstrument r = Record(kEraseEvent);
  ASSERT_TRUE(r.Commands().TestForDebugMode());
  std::int32_t length = 0;
  EXPECT_FALSE(Erase(r, Body(0x4020000, 0x4020000, 0x4020100), length));
  EXPECT_EQ(r.timeout, 20000);
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{177}) << port.Transcript();
  EXPECT_EQ(port.Events()[0].detail, "Erase failed");
}

}  // namespace
}  // namespace tavrel
