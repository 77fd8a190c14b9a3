// Discovery when things go wrong: locks held elsewhere, sessions that do not
// open, attributes that cannot be read, empty and oversized systems, names
// that do not fit, modules that do not answer.
#include <gtest/gtest.h>

#include <algorithm>

#include "DiscoveryFixture.h"
#include "modules/DataBase.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::DiscoveryTest;
using test::SimMainframe;

// A register-based module of another maker sits in slot 3, and a message-based XQV-102 in slot 5.
// The tests below name them by the resources VXI0::24::INSTR and VXI0::40::INSTR.
constexpr char kOneFrame[] = R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 3
        manufacturer_id: 3000
        model_code: 0x20
        device_class: register
      - slot: 5
        manufacturer_id: 4020
        model_code: 0x102
        application: XQV-102 {version}
        firmware_version: "2.1"
        hardware_version: "1.3"
        serial: AB01234
)";

// The database line's 258 is 0x102, the model code of the slot 5 module.
class Failures : public DiscoveryTest {
 protected:
  void SetUp() override { WriteDatabase("4020,Vandelorn,258,XQV-102\n"); }
  SimMainframe mf{kOneFrame};
};

// With the lock held elsewhere, the scan reports 181 once and keeps the session open but unlocked.
// Only the ids are read: the versions stay 0xFFFF and the serial stays all ones, yet the module
// still matches its record.
TEST_F(Failures, LockHeldByAnotherProcessListsTheModuleWithItsIdsOnly) {
  test::LockHolder holder(mf.Dir(), "MF/Slot-5");
  ASSERT_TRUE(holder.Holding());
  OpenVisa();
  Scan();
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{181}) << port.Transcript();
  const auto e = port.EventsOf("VisaError")[0];
  EXPECT_EQ(e.text, "Unable to lock instrument, it is in use by another application.");
  EXPECT_EQ(e.detail.rfind("MF/Slot-5\r\nVisa status: ", 0), 0u) << e.detail;

  const CInstrument* d = At(0, 5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->isOpen, 1);
  EXPECT_EQ(d->locked, 0);
  EXPECT_EQ(d->manufactureID, 4020);
  EXPECT_EQ(d->modelCode, 0x102);
  EXPECT_EQ(d->messageBased, 0);
  EXPECT_EQ(d->debugMode, 0);
  EXPECT_EQ(d->fwmajor_ver, 0xFFFF);
  EXPECT_EQ(d->serialnumber, 0xFFFFFFFFu);
  // Matched all the same.
  EXPECT_NE(g_DevArray.GetRecord(IndexAt(0, 5)), nullptr);
}

TEST_F(Failures, SessionThatDoesNotOpenStaysWithoutASlot) {
  // Only the open of slot 5's resource fails, so its frame and slot are never read and the report
  // calls them unknown.
  SetShimFaults("open|VXI0::40::INSTR|BFFF003E");
  OpenVisa(true);
  Scan();
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{144}) << port.Transcript();
  const auto e = port.EventsOf("VisaError")[0];
  EXPECT_EQ(e.text, "An open of an instrument failed.");
  EXPECT_EQ(e.detail.rfind("Frame and slot unknown\r\nVisa status: ", 0), 0u) << e.detail;
  // Three entries: the controller, slot 3, and the unopened VXI0::40::INSTR.
  ASSERT_EQ(g_DevArray.GetCount(), 3);
  int found = 0;
  for (int i = 0; i < 3; ++i) {
    const CInstrument* d = g_DevArray.GetDevice(i);
    if (std::string(d->devname) != "VXI0::40::INSTR") continue;
    ++found;
    EXPECT_EQ(d->isOpen, 0);
    EXPECT_EQ(d->slotnum, -1);
    EXPECT_EQ(g_DevArray.GetRecord(i), nullptr);
  }
  EXPECT_EQ(found, 1);
}

// Each case fails one or two attribute reads. It then states how many 145 reports follow and what
// slot, frame and class the VXI0::40::INSTR entry ends up with.
TEST_F(Failures, AttributeReads) {
  struct Case {
    const char* rules;
    int reports;  // messages 145
    int slot, frame;
    int messageBased;
  };
  const Case cases[] = {
      {"attr|VXI0::40::INSTR|3FFF00E8|BFFF003E", 1, -1, -1, 0},  // slot
      {"attr|VXI0::40::INSTR|3FFF0176|BFFF003E", 0, 5, -1, 0},  // frame: no message
      {"attr|VXI0::40::INSTR|3FFF00D9|BFFF003E", 1, -1, -1, 0},  // manufacturer
      {"attr|VXI0::40::INSTR|3FFF00DF|BFFF003E", 1, -1, -1, 0},  // model code
      {"attr|VXI0::40::INSTR|3FFF00DE|BFFF003E", 1, -1, -1, 0},  // memory space
      {"attr|VXI0::40::INSTR|3FFF4028|BFFF003E", 1, -1, -1, 0},  // device class
      // A library that knows neither device-class attribute: the
      // register-based module in slot 3 is not listed either.
      {"attr|*|3FFF4028|BFFF001D;attr|*|3FFF006C|BFFF001D", 2, -1, -1, 0},
      // A library without ours: the standard attribute tells the class.
      {"attr|*|3FFF4028|BFFF001D", 0, 5, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    // Each case starts from a closed resource manager, an empty array and an empty transcript, so
    // no report carries over from the previous case.
    if (g_viDefaultRM != VI_NULL) Visa().viClose(g_viDefaultRM);
    g_DevArray.Reset();
    port.ClearEvents();
    SetShimFaults(c.rules);
    OpenVisa(true);
    Scan();
    EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>(static_cast<std::size_t>(c.reports), 145u))
        << port.Transcript();
    if (c.reports > 0) {
      EXPECT_EQ(port.EventsOf("Error")[0].text, "A call to the VTL GetAttribute function failed.");
    }
    const CInstrument* d = nullptr;
    for (int i = 0; i < g_DevArray.GetCount(); ++i)
      if (std::string(g_DevArray.GetDevice(i)->devname) == "VXI0::40::INSTR")
        d = g_DevArray.GetDevice(i);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->slotnum, c.slot);
    EXPECT_EQ(d->framenum, c.frame);
    EXPECT_EQ(d->messageBased, c.messageBased);
    // Only a message-based entry gets as far as its firmware version: 2, from the simulated "2.1".
    if (c.messageBased) {
      EXPECT_EQ(d->fwmajor_ver, 2);
    }
  }
}

TEST_F(Failures, FailingResourceSearchIsReported) {
  SetShimFaults("find|BFFF003E");
  OpenVisa(true);
  Scan();
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{139}) << port.Transcript();
  const auto e = port.EventsOf("VisaError")[0];
  EXPECT_EQ(e.text,
            "An error occured while building the list of found instruments.\nThe error maybe "
            "instrument or slot zero controller related.");
  EXPECT_EQ(e.detail.rfind("Frame and slot unknown\r\n", 0), 0u);
  // A failed search leaves the array empty.
  EXPECT_EQ(g_DevArray.GetCount(), 0);
}

TEST_F(Failures, ResourceNamesAreTakenOnlyForVxiInstrumentsThatFit) {
  // "VXI0::40::INSTR" is 15 characters; adding 48 makes 63. The other name gets 49 and is 64
  // characters long, one more than the scan accepts.
  const std::string fits = "VXI0::40::INSTR" + std::string(63 - 15, 'x');
  const std::string tooLong = "VXI0::24::INSTR" + std::string(64 - 15, 'y');
  // The GPIB, serial and bare interface resources are not VXI instruments and must not be listed.
  SetShimFaults("rename|VXI0::40::INSTR|" + fits + ";rename|VXI0::24::INSTR|" + tooLong +
                ";extra|GPIB0::5::INSTR;extra|VXI;extra|GPIB-VXI;extra|ASRL1::INSTR");
  OpenVisa(true);
  // The name that does not fit goes to standard error and not through the port.
  testing::internal::CaptureStderr();
  Scan();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(tooLong), std::string::npos) << err;
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
  ASSERT_EQ(g_DevArray.GetCount(), 2);  // the controller and the module with the 63-character name
  const CInstrument* d = At(0, 5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::string(d->devname), fits);
  EXPECT_EQ(d->fwmajor_ver, 2);
  EXPECT_EQ(At(0, 3), nullptr);
}

TEST_F(Failures, ModuleThatDoesNotAnswerIdIsLeftCleanSilently) {
  // The module gives no reply to ID?, and the scan treats it as not in debug mode without
  // reporting anything.
  mf.Tool({"fault", mf.Dir(), "MF/Slot-5", "no-id-reply"});
  OpenVisa(true);
  Scan();
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
  const CInstrument* d = At(0, 5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->debugMode, 0);
  // Not in debug mode: its versions come from the register query.
  EXPECT_EQ(d->fwmajor_ver, 2);
  std::vector<std::string> calls;
  for (const auto& line : test::ReadLines(logPath)) {
    if (line.rfind("write VXI0::40::INSTR ", 0) == 0 || line == "clear VXI0::40::INSTR")
      calls.push_back(line.substr(0, line.find(' ')) + line.substr(line.find(' ') + 16));
  }
  const std::vector<std::string> expected = {
      "clear",  "write *CLS", "write ID?",  // the test
      "write *CLS", "clear",               // no answer: status clear and device clear
      "write *CLS",                         // before the versions are read
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(DiscoveryTest, NoInstrumentsIsAWarning) {
  // A Vilk controller lists nothing before its resource manager has run.
  SimMainframe mf("controller:\n  kind: vilk\n" + std::string(kOneFrame));
  OpenVisa();
  Scan();
  // An empty search is warning 137, not an error, and the array stays empty.
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{137}) << port.Transcript();
  const auto e = port.EventsOf("Warning")[0];
  EXPECT_EQ(e.title, "Tavrel - Warning");
  EXPECT_EQ(e.text, "No instruments where found");
  EXPECT_EQ(g_DevArray.GetCount(), 0);
}

TEST_F(DiscoveryTest, SixtyFifthVxiResourceKeepsTheFirst64MatchedAndSorted) {
  // The controller and 64 modules; frames listed from the highest down.
  std::string yaml = "frames:\n";
  // Frame 0 gets 4 modules and frames 1 to 5 get 12 each. That is 64 modules, and with the
  // controller 65 VXI resources, one more than the array keeps.
  for (int frame = 5; frame >= 0; --frame) {
    yaml += "  - number: " + std::to_string(frame) + "\n    interface: VXI\n    modules:\n";
    const int slots = frame == 0 ? 4 : 12;
    for (int slot = 1; slot <= slots; ++slot)
      yaml += "      - slot: " + std::to_string(slot) +
              "\n        manufacturer_id: 4020\n        model_code: 0x101\n"
              "        device_class: register\n";
  }
  SimMainframe mf(yaml);
  WriteDatabase("4020,Vandelorn,257,XQV-101\n");
  // Version 3.5 is what makes every kept module supported with new major 3.
  WriteFirmware("XQV-101.LOD", 257, "XQV-101", "3.5");
  OpenVisa();
  Scan();
  // The overflow is error 138, yet the scan keeps 64 entries and reports that count.
  ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{138}) << port.Transcript();
  EXPECT_EQ(port.EventsOf("Error")[0].text,
            "You have more VXI instruments then the program can handle\n\nRemove some "
            "instruments and try again");
  ASSERT_EQ(g_DevArray.GetCount(), 64);
  EXPECT_EQ(port.EventsOf("ScanCount").back().code, 64u);
  EXPECT_EQ(g_DevArray.IsMultiFrame(), 1);
  // Sorted by position: the controller, frame 0 (slots 1 to 3 were found;
  // slot 4 was the 65th), then frames 1 to 5.
  EXPECT_EQ(g_DevArray.GetDevice(0)->slotnum, -1);
  EXPECT_EQ(g_DevArray.GetDevice(1)->framenum, 0);
  EXPECT_EQ(g_DevArray.GetDevice(1)->slotnum, 1);
  EXPECT_EQ(g_DevArray.GetDevice(3)->slotnum, 3);
  EXPECT_EQ(g_DevArray.GetDevice(4)->framenum, 1);
  EXPECT_EQ(g_DevArray.GetDevice(63)->framenum, 5);
  EXPECT_EQ(g_DevArray.GetDevice(63)->slotnum, 12);
  // Frame 0 slot 4, the 65th resource, has no entry.
  EXPECT_EQ(IndexAt(0, 4), -1);
  for (int i = 1; i < 64; ++i) {
    EXPECT_EQ(g_DevArray.IsSupported(i), 1) << i;
    EXPECT_NE(g_DevArray.GetRecord(i), nullptr) << i;
    EXPECT_EQ(g_DevArray.GetNewVersionMajor(i), 3) << i;
  }
}

}  // namespace
}  // namespace tavrel
