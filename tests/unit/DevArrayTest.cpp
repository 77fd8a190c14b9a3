/*
 * Tests DevArray, the list of scanned devices, each with its support flag, new version and matched
 * record, and IsVxiInstrumentName. DevArrayTestAccess fills entries directly through Entry and the
 * device count. SortByPosition orders entries by a position key of frame * 13 + slot. Each entry's
 * flags and record move with its device, and entries with equal keys keep their order.
 */
#include <gtest/gtest.h>

#include "modules/DevArray.h"

namespace tavrel {

// Fills the array directly, as a scan would have left it.
struct DevArrayTestAccess {
  // Resets the entry before filling it, so no field is left over from an earlier use; frame 1,
  // slot 2 gives key 15.
  static void Add(DevArray& a, int frame, int slot, int supported, int major, int minor,
                  const CModuleRecord* record) {
    DevArray::DeviceEntry& entry = a.Entry(a.iNumDevicesInArray++);
    entry = DevArray::DeviceEntry{};
    entry.device.framenum = frame;
    entry.device.slotnum = slot;
    entry.device.positionKey = static_cast<std::uint16_t>(frame * 13 + slot);
    entry.supported = supported;
    entry.newVersionMajor = major;
    entry.newVersionMinor = minor;
    entry.record = record;
  }
};

namespace {

// Gives one of eight distinct addresses, for n from 0 to 7, so the tests can tell which record
// pointer went with which entry.
const CModuleRecord* Tag(int n) {
  // Distinct addresses only; never dereferenced.
  static const char tags[8] = {};
  return reinterpret_cast<const CModuleRecord*>(&tags[n]);
}

// A name is taken when it begins, with exact case, with "VXI" or "GPIB-VXI" and has at least one
// character after that prefix: "VXI0" is taken, "VXI" is not.
TEST(VxiInstrumentName, WhichResourcesAreTaken) {
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {{"VXI0::3::INSTR", true},  {"GPIB-VXI0::24::INSTR", true},
                        {"GPIB::5::INSTR", false}, {"VXI", false},
                        {"GPIB-VXI", false},       {"VXI0", true},
                        {"vxi0::3::INSTR", false}, {"ASRL1::INSTR", false},
                        {"GPIB-VX", false},        {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsVxiInstrumentName(c.name), c.taken) << c.name;
}

// Keys 7, 15, 3 and 12 must come out as slots 3, 7, 12 and 2 (frame 1); the support flags,
// versions and Tag records must follow their device.
TEST(DevArraySort, OrdersByKeyAndEntriesMoveWithTheirDevice) {
  DevArray a;
  DevArrayTestAccess::Add(a, 0, 7, 1, 2, 5, Tag(0));
  DevArrayTestAccess::Add(a, 1, 2, 0, 0, 0, nullptr);  // key 15
  DevArrayTestAccess::Add(a, 0, 3, 0, 0, 0, Tag(1));
  DevArrayTestAccess::Add(a, 0, 12, 1, 3, 1, Tag(2));  // key 12
  a.SortByPosition();
  ASSERT_EQ(a.GetCount(), 4);
  const int slots[] = {3, 7, 12, 2};
  const int frames[] = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.GetDevice(i)->slotnum, slots[i]) << i;
    EXPECT_EQ(a.GetDevice(i)->framenum, frames[i]) << i;
  }
  EXPECT_EQ(a.IsSupported(0), 0);
  EXPECT_EQ(a.GetRecord(0), Tag(1));
  EXPECT_EQ(a.IsSupported(1), 1);
  EXPECT_EQ(a.GetNewVersionMajor(1), 2);
  EXPECT_EQ(a.GetNewVersionMinor(1), 5);
  EXPECT_EQ(a.GetRecord(1), Tag(0));
  EXPECT_EQ(a.GetNewVersionMajor(2), 3);
  EXPECT_EQ(a.GetRecord(2), Tag(2));
  EXPECT_EQ(a.GetRecord(3), nullptr);
}

// Frame -1, slot 4 gives key -9, which sorts first; the three key-5 entries, told apart by majors
// 1, 3 and 4, keep the order they were added in.
TEST(DevArraySort, KeysCompareSignedAndEqualKeysKeepTheirOrder) {
  DevArray a;
  // Frame -1 from a failed frame read: key -13 + slot, below every real one.
  DevArrayTestAccess::Add(a, 0, 5, 0, 1, 0, nullptr);
  DevArrayTestAccess::Add(a, -1, 4, 0, 2, 0, nullptr);
  DevArrayTestAccess::Add(a, 0, 5, 0, 3, 0, nullptr);
  DevArrayTestAccess::Add(a, 0, 5, 0, 4, 0, nullptr);
  a.SortByPosition();
  EXPECT_EQ(a.GetNewVersionMajor(0), 2);
  EXPECT_EQ(a.GetNewVersionMajor(1), 1);
  EXPECT_EQ(a.GetNewVersionMajor(2), 3);
  EXPECT_EQ(a.GetNewVersionMajor(3), 4);
}

// Out-of-range indexes give null or 0 rather than failing; after Clear, the count, all accessors
// and IsMultiFrame read as empty.
TEST(DevArray, AccessorsAndClear) {
  DevArray a;
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetDevice(0), nullptr);
  DevArrayTestAccess::Add(a, 0, 3, 1, 4, 2, Tag(3));
  EXPECT_NE(a.GetDevice(0), nullptr);
  EXPECT_EQ(a.GetDevice(-1), nullptr);
  EXPECT_EQ(a.GetDevice(1), nullptr);
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetDevice(0), nullptr);
  EXPECT_EQ(a.IsSupported(0), 0);
  EXPECT_EQ(a.GetNewVersionMajor(0), 0);
  EXPECT_EQ(a.GetNewVersionMinor(0), 0);
  EXPECT_EQ(a.IsMultiFrame(), 0);
}

}  // namespace
}  // namespace tavrel
