/*
 * Checks how listed devices become tab-separated instrument list lines. ListLineText formats one
 * device's columns. BuildInstrumentLines splits devices into supported and unsupported lists by
 * debug mode and keeps each line's index into the input. ListHeadingText gives the heading, whose
 * position column depends on whether several frames are shown. MakersModule builds one fully read
 * device, and each case changes a single field of it.
 */
#include <gtest/gtest.h>

#include "engine/InstrumentLists.h"
#include "values/MakerId.h"

namespace tavrel {
namespace {

// Every field holds a real value, so each case below can change one field and show which column
// turns to stars or goes empty.
ListedDevice MakersModule(int frame, int slot) {
  ListedDevice d;
  d.frame = frame;
  d.slot = slot;
  d.manufacturerId = MAKER_VXI_ID;
  d.hasRecord = true;
  d.nomenclature = "XQVM910DSO";
  d.messageBased = true;
  d.debugMode = true;
  d.fwMajor = 2;
  d.fwMinor = 7;
  d.serialNumber = (1u << 27) | (31u << 22) | 1234;  // B001234
  d.supported = true;
  d.newMajor = 3;
  d.newMinor = 1;
  return d;
}

TEST(ListLineText, Columns) {
  struct Case {
    const char* name;
    ListedDevice device;
    bool multiFrame;
    const char* line;
  };
  // Without a record, the maker's own ID still names the maker but every later column is starred.
  // A foreign ID stars the maker column too. The trailing tab is part of the expected text.
  ListedDevice noRecord = MakersModule(0, 4);
  noRecord.hasRecord = false;
  ListedDevice foreign = noRecord;
  foreign.manufacturerId = 0xFFF;
  ListedDevice registerBased = MakersModule(0, 6);
  registerBased.messageBased = false;
  // 0xFFFF in both version parts means the versions were never read and prints as *.*. Clearing
  // supported stars the new-revision column as well.
  ListedDevice notRead = MakersModule(0, 7);
  notRead.fwMajor = notRead.fwMinor = 0xFFFF;
  notRead.supported = false;
  // Version 0.0 also prints as *.*, and a zero serial number leaves its column empty, while the
  // new revision still shows.
  ListedDevice zeroVersion = MakersModule(0, 8);
  zeroVersion.fwMajor = zeroVersion.fwMinor = 0;
  zeroVersion.serialNumber = 0;
  // The version is starred only when both parts are zero, so 0.5 prints as read.
  ListedDevice halfRead = MakersModule(0, 9);
  halfRead.fwMajor = 0;
  halfRead.fwMinor = 5;

  // In multi-frame mode the position column reads Exp-<frame>/Slot-<slot>, so frame 1 slot 5 gives
  // Exp-1/Slot-5, while frame 0 shows as MF. A single frame shows the slot alone.
  const Case cases[] = {
      {"single frame", MakersModule(0, 3), false, "Vandelorn\tXQVM910DSO\t3\tB001234\t2.7\t3.1"},
      {"multi frame", MakersModule(1, 5), true,
       "Vandelorn\tXQVM910DSO\tExp-1/Slot-5\tB001234\t2.7\t3.1"},
      {"maker's module, no record", noRecord, false,
       "Vandelorn\t************\t4\t********\t*.*\t*.*\t"},
      {"other maker, no record", foreign, true,
       "******\t************\tMF/Slot-4\t********\t*.*\t*.*\t"},
      {"register-based stops after the position", registerBased, false,
       "Vandelorn\tXQVM910DSO\t6\t"},
      {"versions not read, no image", notRead, false, "Vandelorn\tXQVM910DSO\t7\tB001234\t*.*\t*.*"},
      {"version 0.0 and no serial number", zeroVersion, false,
       "Vandelorn\tXQVM910DSO\t8\t\t*.*\t3.1"},
      {"only one part zero", halfRead, false, "Vandelorn\tXQVM910DSO\t9\tB001234\t0.5\t3.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListLineText(c.device, c.multiFrame), c.line) << c.name;
}

// Device 0 keeps the default slot of -1 and gets no line. Modules in debug mode go to supported
// and the one running normally goes to unsupported. deviceIndex points back into the input vector,
// which gives 1 and 3, and 2.
TEST(BuildInstrumentLines, SplitsByDebugModeSkipsSlotlessKeepsOrderAndIndexes) {
  std::vector<ListedDevice> devices;
  ListedDevice controller;  // slot -1: the slot-0 controller or a failed read
  devices.push_back(controller);
  devices.push_back(MakersModule(0, 3));
  ListedDevice running = MakersModule(0, 5);
  running.debugMode = false;
  devices.push_back(running);
  devices.push_back(MakersModule(0, 9));

  const InstrumentLines lines = BuildInstrumentLines(devices, false);
  ASSERT_EQ(lines.supported.size(), 2u);
  ASSERT_EQ(lines.unsupported.size(), 1u);
  EXPECT_EQ(lines.supported[0].deviceIndex, 1);
  EXPECT_EQ(lines.supported[1].deviceIndex, 3);
  EXPECT_EQ(lines.unsupported[0].deviceIndex, 2);
  EXPECT_EQ(lines.unsupported[0].text, "Vandelorn\tXQVM910DSO\t5\tB001234\t2.7\t3.1");
  EXPECT_FALSE(lines.multiFrame);
  // An empty input gives empty lists even when multi-frame is asked for.
  EXPECT_TRUE(BuildInstrumentLines({}, true).supported.empty());
}

TEST(ListHeadingText, FollowsMultiFrame) {
  EXPECT_STREQ(ListHeadingText(true), "Manufacturer\tProduct\tFrame/Slot\tSerial #\tFW Rev\tNew Rev");
  EXPECT_STREQ(ListHeadingText(false), "Manufacturer\tProduct\tSlot\tSerial #\tFW Rev\tNew Rev");
}

}  // namespace
}  // namespace tavrel
