// Discovery of the demo mainframe that tavrel-sim writes, as a user first
// sees it.
#include <gtest/gtest.h>

#include "DiscoveryFixture.h"
#include "modules/DataBase.h"
#include "platform/Folders.h"
#include "values/SerialNumber.h"

namespace tavrel {
namespace {

using test::DiscoveryTest;

// Skips rather than fails when the installed simulator's init help does not mention --demo.
TEST_F(DiscoveryTest, DemoMainframe) {
  if (test::SimMainframe::ToolOutput({"init", "--help"}).find("--demo") == std::string::npos)
    GTEST_SKIP() << "this tavrel-sim cannot write the demo mainframe yet";
  const std::string demo = start / "demo";
  test::ScopedEnv simDir("TAVREL_SIM_DIR", demo.c_str());
  ASSERT_EQ(test::SimMainframe::RunTool({"init", demo, "--demo"}), 0);
  // The start directory becomes the demo directory, whose TAVREL.DAT holds the records the rows
  // expect.
  g_szStartDir = demo;
  ASSERT_TRUE(g_DataBase.Load(demo + "/TAVREL.DAT"));
  OpenVisa();
  Scan();
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();

  struct Row {
    int frame, slot;
    const char* resource;
    int messageBased, debugMode;
    std::uint32_t base;
    std::uint16_t modelCode;
    int fwMajor, fwMinor;
    const char* serial;
    const char* product;  // null: no database record
    int supported, newMajor, newMinor;
  };
  // One row per module in scan order, at array index i + 1. An empty serial is the expected text
  // for modules of another maker.
  const Row rows[] = {
      {0, 1, "VXI0::8::INSTR", 1, 1, 0x4020000, 0x451, 2, 3, "B001234", "XQV4051", 1, 2, 4},
      {0, 2, "VXI0::16::INSTR", 1, 1, 0x4200000, 0x452, 1, 1, "B001235", "XQV4052", 1, 1, 2},
      {0, 3, "VXI0::24::INSTR", 1, 0, 0, 0x453, 3, 1, "AB01234", "XQV4053", 1, 3, 2},
      // A prototype in its debugger: only the maker's model-0 line matches.
      {0, 4, "VXI0::32::INSTR", 1, 1, 0x4020000, 0x4FF, 1, 0, "B001300", "XQVDEBUG", 1, 1, 1},
      // In the database, but no image waits for it.
      {0, 5, "VXI0::40::INSTR", 1, 1, 0x4200000, 0x454, 1, 0, "B001400", "XQV4054", 0, 0, 0},
      // Another maker's modules: no record, no serial number asked for.
      {0, 6, "VXI0::48::INSTR", 1, 0, 0, 0x210, 1, 3, "", nullptr, 0, 0, 0},
      {0, 7, "VXI0::56::INSTR", 0, 0, 0, 0x077, 0xFFFF, 0xFFFF, "", nullptr, 0, 0, 0},
      {1, 1, "VXI1::8::INSTR", 1, 0, 0, 0x451, 2, 4, "B001500", "XQV4051", 1, 2, 4},
      {1, 2, "VXI1::16::INSTR", 1, 1, 0x4020000, 0x453, 3, 1, "B001700", "XQV4053", 1, 3, 2},
      {1, 3, "VXI1::24::INSTR", 1, 0, 0, 0x452, 1, 2, "B001600", "XQV4052", 1, 1, 2},
  };
  // Eleven entries: the controller at index 0 with slot -1, then the ten rows.
  ASSERT_EQ(g_DevArray.GetCount(), 11);
  EXPECT_STREQ(g_DevArray.GetDevice(0)->devname, "VXI0::0::INSTR");
  EXPECT_EQ(g_DevArray.GetDevice(0)->slotnum, -1);
  for (int i = 0; i < 10; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.resource);
    const CInstrument* d = g_DevArray.GetDevice(i + 1);
    EXPECT_STREQ(d->devname, r.resource);
    EXPECT_EQ(d->framenum, r.frame);
    EXPECT_EQ(d->slotnum, r.slot);
    // Every module, another maker's included, is expected to be locked after the scan.
    EXPECT_EQ(d->locked, 1);
    EXPECT_EQ(d->messageBased, r.messageBased);
    EXPECT_EQ(d->debugMode, r.debugMode);
    EXPECT_EQ(d->imageBase, r.base);
    EXPECT_EQ(d->modelCode, r.modelCode);
    EXPECT_EQ(d->fwmajor_ver, r.fwMajor);
    EXPECT_EQ(d->fwminor_ver, r.fwMinor);
    EXPECT_EQ(SerialNumberToText(d->serialnumber), r.serial);
    const CModuleRecord* record = g_DevArray.GetRecord(i + 1);
    if (r.product == nullptr) {
      EXPECT_EQ(record, nullptr);
    } else {
      ASSERT_NE(record, nullptr);
      EXPECT_STREQ(record->Nomenclature(), r.product);
    }
    EXPECT_EQ(g_DevArray.IsSupported(i + 1), r.supported);
    // The new versions are compared only for supported modules.
    if (r.supported) {
      EXPECT_EQ(g_DevArray.GetNewVersionMajor(i + 1), r.newMajor);
      EXPECT_EQ(g_DevArray.GetNewVersionMinor(i + 1), r.newMinor);
    }
  }
  // Another maker's message-based module reports its versions all the same.
  EXPECT_EQ(g_DevArray.GetDevice(6)->hwmajor_ver, 2);
  // Modules in frames 0 and 1 make the system multi-frame.
  EXPECT_EQ(g_DevArray.IsMultiFrame(), 1);
}

}  // namespace
}  // namespace tavrel
