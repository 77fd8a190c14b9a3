// Discovery of a simulated mainframe: positions, identities, debug state,
// versions, serial numbers, database matches and waiting firmware.
#include <gtest/gtest.h>

#include "DiscoveryFixture.h"
#include "modules/DataBase.h"
#include "values/MakerId.h"
#include "values/SerialNumber.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::DiscoveryTest;
using test::ImageSpec;
using test::MakeImage;
using test::SimMainframe;

constexpr std::uint32_t kB001234 = (1u << 27) | (31u << 22) | 1234u;
constexpr std::uint32_t kC000042 = (2u << 27) | (31u << 22) | 42u;

// Two frames: the main frame with modules in and out of debug mode and two
// register-based ones, and an expansion frame behind a GPIB-VXI interface.
constexpr char kTwoFrames[] = R"(controller:
  kind: plain
frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 7
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: VANDELORN DEBUGGER 1.6
        application: XQV-101 {version}
        firmware_version: "3.4"
        flash_size: 0x10000
      - slot: 3
        manufacturer_id: 4020
        model_code: 0xF55
        mode: debug
        debugger: VANDELORN DEBUGGER 1.4
        flash_size: 0x10000
      - slot: 5
        manufacturer_id: 4020
        model_code: 0x102
        application: XQV-102 {version}
        firmware_version: "2.1"
        hardware_version: "1.3"
        serial: AB01234
      - slot: 9
        manufacturer_id: 3000
        model_code: 0x1055
        device_class: register
      - slot: 11
        manufacturer_id: 3000
        model_code: 0x1ABC
        memory_space: A32
        device_class: register
  - number: 1
    interface: GPIB-VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x103
        mode: debug
        debugger: DEBUGGER 2.0
        flash_size: 0x10000
)";

class TwoFrames : public DiscoveryTest {
 protected:
  void SetUp() override {
    mf.WriteFlash(0, 7, MakeImage({.major = 3, .minor = 4, .modelWord = 0x0101,
                                   .serial = kB001234, .base = 0x4020000}));
    // The block's model word differs from the VISA model code: debug mode
    // takes the block's.
    mf.WriteFlash(0, 3, MakeImage({.major = 1, .minor = 1, .modelWord = 0xAF56, .base = 0x4200000}));
    mf.WriteFlash(1, 2, MakeImage({.major = 4, .minor = 0, .modelWord = 0x0103,
                                   .serial = kC000042, .base = 0x4200000}));
    WriteDatabase(
        "4020,Vandelorn,257,XQV-101\n4020,Vandelorn,258,XQV-102\n"
        "4020,Vandelorn,259,XQV-103\n4020,Vandelorn,0,XQV-DEBUG\n");
    WriteFirmware("XQV-101.LOD", 257, "XQV-101", "3.5");
    WriteFirmware("xqv-103.lod", 259, "XQV-103", "4.1");  // found whatever the case
    WriteFirmware("XQV-DEBUG.LOD", 0x0F56, "XQV-DEBUG", "9.9");
  }

  SimMainframe mf{kTwoFrames};
};

TEST_F(TwoFrames, DeviceArrayInPositionOrder) {
  OpenVisa();
  Scan();
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
  ASSERT_EQ(g_DevArray.GetCount(), 7);

  // The slot-0 controller stays in the array, without a slot.
  const CInstrument* controller = g_DevArray.GetDevice(0);
  EXPECT_STREQ(controller->devname, "VXI0::0::INSTR");
  EXPECT_EQ(controller->slotnum, -1);
  EXPECT_EQ(g_DevArray.GetRecord(0), nullptr);

  const int frames[] = {0, 0, 0, 0, 0, 1};
  const int slots[] = {3, 5, 7, 9, 11, 2};
  const char* names[] = {"VXI0::24::INSTR", "VXI0::40::INSTR", "VXI0::56::INSTR",
                         "VXI0::72::INSTR", "VXI0::88::INSTR", "GPIB-VXI1::16::INSTR"};
  for (int i = 0; i < 6; ++i) {
    const CInstrument* d = g_DevArray.GetDevice(i + 1);
    EXPECT_EQ(d->framenum, frames[i]) << i;
    EXPECT_EQ(d->slotnum, slots[i]) << i;
    EXPECT_STREQ(d->devname, names[i]) << i;
    EXPECT_EQ(d->positionKey, frames[i] * 13 + slots[i]) << i;
    EXPECT_EQ(d->isOpen, 1) << i;
    EXPECT_EQ(d->locked, 1) << i;
    EXPECT_EQ(d->timeout, 20000) << i;
    // Every instrument stays locked against other sessions.
    EXPECT_FALSE(LockableElsewhere(names[i])) << names[i];
  }
  // The last device matched is in frame 1.
  EXPECT_EQ(g_DevArray.IsMultiFrame(), 1);
}

TEST_F(TwoFrames, DebugModulesReadTheirParameterBlock) {
  OpenVisa();
  Scan();

  // Debugger 1.6: the low image base; versions and serial from the block.
  const CInstrument* d7 = At(0, 7);
  ASSERT_NE(d7, nullptr);
  EXPECT_EQ(d7->debugMode, 1);
  EXPECT_EQ(d7->messageBased, 1);
  EXPECT_EQ(d7->debuggerGeneration, 1);
  EXPECT_EQ(d7->debuggerVersion, 6);
  EXPECT_EQ(d7->imageBase, 0x4020000u);
  EXPECT_STREQ(d7->imageBaseName, "0x4020000");
  EXPECT_EQ(d7->fwmajor_ver, 3);
  EXPECT_EQ(d7->fwminor_ver, 4);
  EXPECT_EQ(d7->hwmajor_ver, 0xFFFF);  // not in the block
  EXPECT_EQ(d7->modelCode, 0x101);
  EXPECT_EQ(SerialNumberToText(d7->serialnumber), "B001234");
  const int i7 = IndexAt(0, 7);
  EXPECT_EQ(g_DevArray.IsSupported(i7), 1);
  EXPECT_EQ(g_DevArray.GetNewVersionMajor(i7), 3);
  EXPECT_EQ(g_DevArray.GetNewVersionMinor(i7), 5);
  ASSERT_NE(g_DevArray.GetRecord(i7), nullptr);
  EXPECT_STREQ(g_DevArray.GetRecord(i7)->Nomenclature(), "XQV-101");

  // Debugger 1.4: the high base; the block's model code (0xF56) is in no
  // line of its own, so the maker's model-0 line matches it.
  const CInstrument* d3 = At(0, 3);
  ASSERT_NE(d3, nullptr);
  EXPECT_EQ(d3->debugMode, 1);
  EXPECT_EQ(d3->imageBase, 0x4200000u);
  EXPECT_STREQ(d3->imageBaseName, "0x4200000");
  EXPECT_EQ(d3->modelCode, 0xF56);
  EXPECT_EQ(d3->fwmajor_ver, 1);
  EXPECT_EQ(d3->fwminor_ver, 1);
  EXPECT_EQ(d3->serialnumber, 0u);
  const int i3 = IndexAt(0, 3);
  ASSERT_NE(g_DevArray.GetRecord(i3), nullptr);
  EXPECT_STREQ(g_DevArray.GetRecord(i3)->Nomenclature(), "XQV-DEBUG");
  EXPECT_EQ(g_DevArray.IsSupported(i3), 1);
  EXPECT_EQ(g_DevArray.GetNewVersionMajor(i3), 9);
  EXPECT_EQ(g_DevArray.GetNewVersionMinor(i3), 9);

  // Debugger 2.0 behind the GPIB-VXI interface; its image file name is in
  // lower case.
  const CInstrument* e2 = At(1, 2);
  ASSERT_NE(e2, nullptr);
  EXPECT_EQ(e2->debugMode, 1);
  EXPECT_EQ(e2->debuggerGeneration, 2);
  EXPECT_EQ(e2->imageBase, 0x4200000u);
  EXPECT_EQ(e2->fwmajor_ver, 4);
  EXPECT_EQ(SerialNumberToText(e2->serialnumber), "C000042");
  const int ie2 = IndexAt(1, 2);
  EXPECT_EQ(g_DevArray.IsSupported(ie2), 1);
  EXPECT_EQ(g_DevArray.GetNewVersionMajor(ie2), 4);
  EXPECT_EQ(g_DevArray.GetNewVersionMinor(ie2), 1);
}

TEST_F(TwoFrames, ApplicationAndRegisterBasedModules) {
  OpenVisa();
  Scan();

  // Running its application: versions from the 0xC4FF query; in the
  // database, but its image file is missing.
  const CInstrument* d5 = At(0, 5);
  ASSERT_NE(d5, nullptr);
  EXPECT_EQ(d5->debugMode, 0);
  EXPECT_EQ(d5->messageBased, 1);
  EXPECT_EQ(d5->imageBase, 0u);
  EXPECT_STREQ(d5->imageBaseName, "");
  EXPECT_EQ(d5->fwmajor_ver, 2);
  EXPECT_EQ(d5->fwminor_ver, 1);
  EXPECT_EQ(d5->hwmajor_ver, 1);
  EXPECT_EQ(d5->hwminor_ver, 3);
  EXPECT_EQ(SerialNumberToText(d5->serialnumber), "AB01234");
  const int i5 = IndexAt(0, 5);
  ASSERT_NE(g_DevArray.GetRecord(i5), nullptr);
  EXPECT_EQ(g_DevArray.IsSupported(i5), 0);
  EXPECT_EQ(g_DevArray.GetNewVersionMajor(i5), 0);

  // Register-based: IDs only. The model code keeps 16 bits in A32 space
  // only.
  const CInstrument* d9 = At(0, 9);
  ASSERT_NE(d9, nullptr);
  EXPECT_EQ(d9->messageBased, 0);
  EXPECT_EQ(d9->debugMode, 0);
  EXPECT_EQ(d9->manufactureID, 3000);
  EXPECT_EQ(d9->modelCode, 0x055);
  EXPECT_EQ(d9->fwmajor_ver, 0xFFFF);
  EXPECT_EQ(d9->serialnumber, 0xFFFFFFFFu);
  EXPECT_EQ(g_DevArray.GetRecord(IndexAt(0, 9)), nullptr);
  const CInstrument* d11 = At(0, 11);
  ASSERT_NE(d11, nullptr);
  EXPECT_EQ(d11->modelCode, 0x1ABC);
}

TEST_F(TwoFrames, ModelZeroFallbackNeedsItsLine) {
  g_DataBase = CDataBase();
  WriteDatabase("4020,Vandelorn,257,XQV-101\n");
  OpenVisa();
  Scan();
  const int i3 = IndexAt(0, 3);
  ASSERT_GE(i3, 0);
  EXPECT_EQ(g_DevArray.GetRecord(i3), nullptr);
  EXPECT_EQ(g_DevArray.IsSupported(i3), 0);
  // Without a record the serial number is not asked for.
  EXPECT_EQ(g_DevArray.GetDevice(i3)->serialnumber, 0xFFFFFFFFu);
}

TEST_F(TwoFrames, ScanningDialogCountsEveryDeviceTaken) {
  OpenVisa();
  Scan();
  std::vector<unsigned> counts;
  for (const auto& e : port.EventsOf("ScanCount")) counts.push_back(e.code);
  EXPECT_EQ(counts, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TwoFrames, RescanKeepsOneSessionPerResource) {
  // The first scan does not see slot 3; the second sees it first.
  SetShimFaults("hide|VXI0::24::INSTR");
  OpenVisa(true);
  Scan();
  ASSERT_EQ(g_DevArray.GetCount(), 6);
  std::map<std::string, ViSession> sessions;
  for (int i = 0; i < g_DevArray.GetCount(); ++i)
    sessions[g_DevArray.GetDevice(i)->devname] = g_DevArray.GetDevice(i)->session;

  SetShimFaults("");
  g_DevArray.Clear();
  Scan();
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();  // no lock refused by ourselves
  ASSERT_EQ(g_DevArray.GetCount(), 7);
  for (int i = 0; i < g_DevArray.GetCount(); ++i) {
    const CInstrument* d = g_DevArray.GetDevice(i);
    auto it = sessions.find(d->devname);
    if (it != sessions.end()) {
      EXPECT_EQ(d->session, it->second) << d->devname;
    }
    EXPECT_EQ(d->locked, 1) << d->devname;
  }
  // Each record describes the module of its own session.
  const CInstrument* d3 = At(0, 3);
  ASSERT_NE(d3, nullptr);
  EXPECT_STREQ(d3->devname, "VXI0::24::INSTR");
  EXPECT_EQ(d3->modelCode, 0xF56);
  const CInstrument* d5 = At(0, 5);
  ASSERT_NE(d5, nullptr);
  EXPECT_STREQ(d5->devname, "VXI0::40::INSTR");
  EXPECT_EQ(d5->fwmajor_ver, 2);
  EXPECT_EQ(IndexAt(0, 3), 1);
}

// Any device outside the main frame makes the system one of several frames,
// also when the last one matched is in the main frame.
TEST_F(DiscoveryTest, MultiFrameFlagFromAnyDeviceOutsideTheMainFrame) {
  constexpr char kFrameOneFirst[] = R"(frames:
  - number: 1
    interface: VXI
    modules:
      - slot: 2
        manufacturer_id: 3000
        model_code: 0x10
        device_class: register
  - number: 0
    interface: VXI
    modules:
      - slot: 12
        manufacturer_id: 3000
        model_code: 0x11
        device_class: register
)";
  SimMainframe mf(kFrameOneFirst);
  OpenVisa();
  Scan();
  ASSERT_EQ(g_DevArray.GetCount(), 3);
  EXPECT_EQ(g_DevArray.IsMultiFrame(), 1);
  // Frame 1, slot 2 (key 15) sorts after frame 0, slot 12 (key 12).
  EXPECT_EQ(g_DevArray.GetDevice(1)->slotnum, 12);
  EXPECT_EQ(g_DevArray.GetDevice(2)->framenum, 1);
}

}  // namespace
}  // namespace tavrel
