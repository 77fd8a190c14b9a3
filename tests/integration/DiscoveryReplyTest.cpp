// What a module answers when its replies go wrong (the simulator's reply,
// set-attribute and Write Ready faults): a parameter block that is none, an
// event text longer than its buffer, attribute settings that fail, and a
// Write Ready that rises late.
#include <gtest/gtest.h>

#include <cstring>

#include "DiscoveryFixture.h"
#include "instrument/Instrument.h"
#include "modules/DataBase.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::DiscoveryTest;
using test::ImageSpec;
using test::MakeImage;
using test::SimMainframe;

// A maker's module in its debugger (firmware 3.4 in its block) and the
// prototype line that a module in its debugger without its own line matches.
std::string DebugModule(const std::string& faults) {
  return R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
)" + faults;
}

class Replies : public DiscoveryTest {
 protected:
  void Start(const std::string& faults) {
    mf_.reset();  // its directory setting goes before the next one's
    mf_ = std::make_unique<SimMainframe>(DebugModule(faults));
    mf_->WriteFlash(0, 2, MakeImage({.major = 3, .minor = 4, .modelWord = 0x101}));
    WriteDatabase("4020,Vandelorn,0,XQVDEBUG\n4020,Vandelorn,257,XQV-101\n");
    OpenVisa();
    Scan();
  }
  CInstrument* Module() { return g_DevArray.GetDevice(IndexAt(0, 2)); }

  std::unique_ptr<SimMainframe> mf_;
};

TEST_F(Replies, ParameterBlockThatIsNoneIsError172) {
  struct Case {
    const char* name;
    std::string reply;
    std::vector<unsigned> codes;
  };
  const Case cases[] = {
      {"empty", "\"\"", {172}},
      {"garbage", "\"hello, this is no S-record\"", {172}},
      {"one record of 16 bytes, short of the block",
       "\"S3150402000000000000000000000000000000000000E4\\n\"", {172}},
      // 96 bytes converted, but only the first 16 of the block given.
      {"one record of 16 bytes six times over",
       "\"" + [] {
         std::string records;
         for (int i = 0; i < 6; ++i) records += "S3150402000000000000000000000000000000000000E4\\n";
         return records;
       }() + "\"",
       {172}},
      // Longer than the 4096 bytes read: a read error, as ever.
      {"over-long", "{text: \"S3\", length: 5000}", {149}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (g_viDefaultRM != VI_NULL) Visa().viClose(g_viDefaultRM);
    g_viDefaultRM = VI_NULL;
    g_DevArray.Reset();
    g_DataBase = CDataBase();
    port.ClearEvents();
    Start("        faults:\n          replies:\n            \"ARCH? base,len\": " + c.reply + "\n");
    EXPECT_EQ(port.ErrorCodes(), c.codes) << port.Transcript();
    if (c.codes == std::vector<unsigned>{172}) {
      EXPECT_EQ(port.EventsOf("Error")[0].text, "Internal Error");
    }
    const CInstrument* d = Module();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->debugMode, 1);
    // No version, and the module keeps its own model code: it does not
    // pass for the prototype.
    EXPECT_EQ(d->fwmajor_ver, 0xFFFF);
    EXPECT_EQ(d->modelCode, 0x101);
    ASSERT_NE(g_DevArray.GetRecord(IndexAt(0, 2)), nullptr);
    EXPECT_STREQ(g_DevArray.GetRecord(IndexAt(0, 2))->Nomenclature(), "XQV-101");
  }
}

TEST_F(Replies, SoundParameterBlockStillGivesTheVersion) {
  Start("");
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
  EXPECT_EQ(Module()->fwmajor_ver, 3);
  EXPECT_EQ(Module()->fwminor_ver, 4);
}

TEST_F(Replies, EventTextLongerThanItsBufferIsShownCut) {
  std::string text;
  for (int i = 0; text.size() < 112; ++i) text += "Burn error " + std::to_string(i) + "; ";
  text.resize(112);
  Start("        faults:\n          replies:\n            \"EVMSG?\": \"" + text + "\"\n");
  ASSERT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
  CInstrument* d = Module();
  char eventText[kEventTextSize];
  std::memset(eventText, 'x', sizeof eventText);
  ASSERT_TRUE(d->Commands().QueryEventMessage(eventText)) << port.Transcript();
  EXPECT_EQ(std::string(eventText), text.substr(0, 100));
  EXPECT_FALSE(CheckEventMessage(eventText));
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{177}) << port.Transcript();
  const auto shown = port.EventsOf("ErrorText")[0];
  EXPECT_EQ(shown.text, "The follow status message was received from the instrument.");
  EXPECT_EQ(shown.detail, text.substr(0, 100));
  // The rest was read away: the next command gets its own reply.
  char checksum[kChecksumTextSize];
  EXPECT_TRUE(d->Commands().QueryChecksum(checksum)) << port.Transcript();
}

TEST_F(Replies, EventTextOfExactly100BytesIsWhole) {
  const std::string text(100, 'E');
  Start("        faults:\n          replies:\n            \"EVMSG?\": \"" + text + "\"\n");
  char eventText[kEventTextSize];
  ASSERT_TRUE(Module()->Commands().QueryEventMessage(eventText));
  EXPECT_EQ(std::string(eventText), text);
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
}

// Every place a failing viSetAttribute is reported with 150, found by which
// setting of which attribute fails during the scan of a module in its
// debugger: TestForDebugMode sets the time-out (1st) and END (1st), restores
// the time-out (2nd); the parameter-block query's send sets END (2nd) and
// the time-out (3rd); its read sets the time-out (4th).
TEST_F(Replies, EachSetAttributeFailure) {
  struct Case {
    const char* name;
    const char* fault;
    std::vector<unsigned> codes;
    int debugMode;
  };
  const Case cases[] = {
      {"identity time-out", "{attribute: VI_ATTR_TMO_VALUE, nth: 1}", {150}, 0},
      {"identity END", "{attribute: VI_ATTR_SEND_END_EN, nth: 1}", {150}, 0},
      {"identity time-out restored", "{attribute: VI_ATTR_TMO_VALUE, nth: 2}", {150}, 0},
      {"message END", "{attribute: VI_ATTR_SEND_END_EN, nth: 2}", {150, 160}, 1},
      {"message time-out", "{attribute: VI_ATTR_TMO_VALUE, nth: 3}", {150, 160}, 1},
      // The reply's time-out is not reported itself: the read fails.
      {"reply time-out", "{attribute: VI_ATTR_TMO_VALUE, nth: 4}", {149}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (g_viDefaultRM != VI_NULL) Visa().viClose(g_viDefaultRM);
    g_viDefaultRM = VI_NULL;
    g_DevArray.Reset();
    g_DataBase = CDataBase();
    port.ClearEvents();
    Start(std::string("        faults:\n          fail_set_attribute: ") + c.fault + "\n");
    EXPECT_EQ(port.ErrorCodes(), c.codes) << port.Transcript();
    const auto visa = port.EventsOf("VisaError");
    if (c.codes[0] == 150) {
      ASSERT_FALSE(visa.empty());
      EXPECT_EQ(visa[0].text, "A call to viSetAttribute failed.");
      EXPECT_EQ(visa[0].detail.rfind("MF/Slot-2\r\nVisa status: ", 0), 0u) << visa[0].detail;
    }
    ASSERT_NE(Module(), nullptr);
    EXPECT_EQ(Module()->debugMode, c.debugMode);
    // In its debugger, the block was not read.
    if (c.debugMode) {
      EXPECT_EQ(Module()->fwmajor_ver, 0xFFFF);
    }
  }
}

TEST_F(Replies, WriteReadyThatRisesLateIsWaitedFor) {
  // 2.5 s: past the first two-second window, inside the second.
  mf_ = std::make_unique<SimMainframe>(R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 5
        manufacturer_id: 4020
        model_code: 0x102
        application: XQV-102 {version}
        firmware_version: "2.1"
        hardware_version: "1.3"
        faults:
          write_ready_delay: 2500
)");
  OpenVisa();
  Scan();
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
  const CInstrument* d = At(0, 5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fwmajor_ver, 2);
  EXPECT_EQ(d->fwminor_ver, 1);
  EXPECT_EQ(d->hwminor_ver, 3);
}

}  // namespace
}  // namespace tavrel
