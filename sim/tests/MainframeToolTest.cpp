// tavrel-sim against the library: power cycle, the Vilk controller and its
// resource manager, locks held by another process, the mainframe
// application's marker, and what the tool says about bad input.
#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "SimFixture.h"
#include "model/FirmwareImage.h"
#include "model/SerialText.h"
#include "platform/NamedMarker.h"
#include "platform/SupportLibrary.h"

namespace tavrel::sim::test {
namespace {

using MainframeToolTest = SimTest;

// Runs tavrel-sim with the given arguments and expects the exit status, which is 0 unless told
// otherwise. The output is printed when the status differs, and it is returned either way so
// callers can search it.
std::string Tool(const std::vector<std::string>& arguments, int expectedStatus = 0) {
  std::vector<std::string> argv{ToolPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  EXPECT_EQ(RunCommand(argv, &output), expectedStatus) << output;
  return output;
}

TEST_F(MainframeToolTest, PowerCycleStartsSoundImagesAndKeepsBadOnesInTheDebugger) {
  {
    // A new image for MF/Slot-2; MF/Slot-4 loses its image.
    const ViSession slot2 = Open("VXI0::16::INSTR");
    // Firmware 3.7 shows up after the power cycle in the ID text and as the high byte 0x37 of the
    // 0xC4FF version word. The model word's low 12 bits, 0x123, replace the described 0x101.
    ImageSpec spec;
    spec.base = 0x4020000;
    spec.size = 0x1000;
    spec.modelWord = 0x5123;  // the model code is its low 12 bits
    spec.firmwareMajor = 3;
    spec.firmwareMinor = 7;
    spec.serial = *ParseSerialText("D012345");
    Send(slot2, "ERASE 0x4020000,0x1000");
    // "BURN " goes without END, so it and the S-record body that follows arrive as one command.
    // The empty event queue then shows the burn raised no error.
    Send(slot2, "BURN ", false);
    Send(slot2, BodyOf(BuildImage(spec), 0x4020000));
    ASSERT_EQ(Query(slot2, "EVMSG?"), "No events to report - queue empty");
    const ViSession slot4 = Open("VXI0::32::INSTR");
    // Slot 4 is switched to the debugger before its flash is erased, since its application turns
    // ERASE into an event.
    Send(slot4, "DEBUG");
    Send(slot4, "ERASE 0x4200000,0x100");
    // Closing the manager also ends both sessions. Clearing rm_ keeps TearDown from closing it
    // twice and makes the next Open start a new manager after the power cycle.
    Visa().viClose(rm_);
    rm_ = VI_NULL;
  }
  Tool({"power-cycle", dir_});

  const ViSession slot2 = Open("VXI0::16::INSTR");
  EXPECT_EQ(Query(slot2, "ID?"), "XQV-101 DIGITIZER 3.7");
  // 0x3734 is firmware 3.7 in the high byte and the described hardware 3.4 in the low byte.
  EXPECT_EQ(WordSerialQuery(slot2, 0xC4FF), 0x3734);
  const std::uint32_t serial = *ParseSerialText("D012345");
  EXPECT_EQ(WordSerialQuery(slot2, 0xC6FF), static_cast<long>(serial >> 16));
  EXPECT_EQ(WordSerialQuery(slot2, 0xC5FF), static_cast<long>(serial & 0xFFFF));
  ViUInt16 model = 0;
  EXPECT_EQ(Visa().viGetAttribute(slot2, VI_ATTR_MODEL_CODE, &model), VI_SUCCESS);
  EXPECT_EQ(model, 0x123);

  // Slot 4 lost its image and slot 3 of frame 1 has erased flash, so both stay in their debuggers.
  EXPECT_EQ(Query(Open("VXI0::32::INSTR"), "ID?"), "DEBUGGER 1.4");
  EXPECT_EQ(Query(Open("VXI1::24::INSTR"), "ID?"), "DEBUGGER 2.0");  // erased flash
  const std::string table = Tool({"show", dir_});
  EXPECT_NE(table.find("D012345"), std::string::npos) << table;
}

TEST_F(MainframeToolTest, VilkListsOnlyWhatTheResourceManagerWrote) {
  std::string yaml = kTestMainframe;
  // 11 is the length of "kind: plain", which is swapped for the Vilk controller.
  yaml.replace(yaml.find("kind: plain"), 11, "kind: vilk");
  Describe(yaml);
  EXPECT_EQ(tavrel::VtlIsaVilk(LibraryPath()), 1);

  const ViSession rm = OpenManager();
  ViFindList list = VI_NULL;
  ViUInt32 count = 0;
  char name[VI_FIND_BUFLEN];
  EXPECT_EQ(Visa().viFindRsrc(rm, "?*INSTR", &list, &count, name), VI_ERROR_RSRC_NFOUND);
  ViSession vi = VI_NULL;
  EXPECT_EQ(Visa().viOpen(rm, "VXI0::16::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);

  // The resman run writes visa.ini into dir_, and afterwards all five described resources are
  // found.
  Tool({"resman", "+T", "--dir", dir_});
  ASSERT_EQ(Visa().viFindRsrc(rm, "?*INSTR", &list, &count, name), VI_SUCCESS);
  EXPECT_EQ(count, 5u);
  Visa().viClose(list);

  // A configuration that names only part of the system (and something gone).
  std::filesystem::remove(dir_ + "/visa.ini");
  // Only listed names that the description also has are found. VXI0::99 is dropped, leaving one
  // match despite Count=2.
  std::ofstream(dir_ + "/visa.ini") << "[Resources]\nCount=2\nResource0=VXI0::32::INSTR\nResource1=VXI0::99::INSTR\n";
  ASSERT_EQ(Visa().viFindRsrc(rm, "?*INSTR", &list, &count, name), VI_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(name, "VXI0::32::INSTR");
  Visa().viClose(list);
}

// The resource manager stand-in can fail the ways a real one does.
TEST_F(MainframeToolTest, ResmanStandInEndsAsTold) {
  struct Case {
    std::vector<std::string> flags;
    int status;  // RunCommand's: -1 when a signal ended it
    // Whether visa.ini must exist after the run.
    bool config;
  };
  const Case cases[] = {
      {{}, 0, true},
      {{"--exit", "1"}, 1, true},
      {{"--signal", "9"}, -1, true},
      {{"--no-config"}, 0, false},
      {{"--hang", "1", "--exit", "3"}, 3, true},
  };
  for (const Case& c : cases) {
    // The file is removed before each run so the check sees only what this case wrote.
    std::filesystem::remove(dir_ + "/visa.ini");
    std::vector<std::string> argv{ToolPath(), "resman", "+T", "--dir", dir_};
    argv.insert(argv.end(), c.flags.begin(), c.flags.end());
    std::string output;
    EXPECT_EQ(RunCommand(argv, &output), c.status) << output;
    EXPECT_EQ(std::filesystem::exists(dir_ + "/visa.ini"), c.config);
  }
}

TEST_F(MainframeToolTest, PlainControllerIsNoVilk) {
  // The fixture's description keeps kind: plain.
  EXPECT_EQ(tavrel::VtlIsaVilk(LibraryPath()), 0);
}

TEST_F(MainframeToolTest, LockHeldByAnotherProcessRefusesThisOne) {
  const ViSession vi = Open("VXI0::16::INSTR");
  {
    ChildProcess holder({ToolPath(), "hold-lock", dir_, "MF/Slot-2"});
    // The holder names the module as MF/Slot-2 and reports it as VXI0::16::INSTR. Waiting for that
    // line makes sure the lock is taken before this process tries.
    ASSERT_TRUE(holder.WaitForLine("holding VXI0::16::INSTR", 20000));
    // With a timeout of 10 neither a lock nor a write gets through, and the tool's table reports
    // the module as held.
    EXPECT_EQ(Visa().viLock(vi, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(Send(vi, "ID?"), VI_ERROR_RSRC_LOCKED);
    EXPECT_NE(Tool({"show", dir_}).find("held"), std::string::npos);
  }
  // The holder is gone: the kernel dropped its lock.
  EXPECT_EQ(Visa().viLock(vi, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), VI_SUCCESS);
  EXPECT_EQ(Query(vi, "ID?"), "DEBUGGER 1.6");
}

TEST_F(MainframeToolTest, LockWaitsForAHolderThatLetsGo) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // "0/2" names frame 0 slot 2 here, the same module as VXI0::16.
  ChildProcess holder({ToolPath(), "hold-lock", dir_, "0/2"});
  ASSERT_TRUE(holder.WaitForLine("holding", 20000));
  holder.Stop();
  // The timeout of 5000, far above the 10 used elsewhere, leaves room for the stopped holder's
  // lock to be released.
  EXPECT_EQ(Visa().viLock(vi, VI_EXCLUSIVE_LOCK, 5000, nullptr, nullptr), VI_SUCCESS);
}

TEST_F(MainframeToolTest, HoldMainframeAppHoldsTheMarker) {
  const std::string runtime = dir_ + "/runtime";
  std::filesystem::create_directory(runtime);
  // The old value is copied into saved before setenv, because the pointer getenv returned may not
  // survive a later setenv. It is put back or removed at the end so later tests see the original
  // environment.
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = before ? before : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  {
    ChildProcess app({ToolPath(), "hold-mainframe-app"});
    // The child and NamedMarker::IsHeld both use the redirected XDG_RUNTIME_DIR, so the marker is
    // looked up where the child made it.
    ASSERT_TRUE(app.WaitForLine("holding XQV900map", 20000));
    EXPECT_TRUE(tavrel::NamedMarker::IsHeld("XQV900map"));
  }
  // Once the child is gone the marker is no longer held.
  EXPECT_FALSE(tavrel::NamedMarker::IsHeld("XQV900map"));
  if (before) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(MainframeToolTest, BadDescriptionIsReportedWithFileAndLine) {
  Describe("frames:\n  - modules:\n      - slot: 2\n        manufacturer_id: 4020\n        model_code: twelve\n");
  const std::string output = Tool({"show", dir_}, 1);
  EXPECT_NE(output.find("mainframe.yaml:5: model_code: 'twelve' is not a number"), std::string::npos) << output;
  // A directory without a description and a bad slot name also end with status 1.
  EXPECT_NE(Tool({"show", dir_ + "/nowhere"}, 1).find("cannot be opened"), std::string::npos);
  EXPECT_NE(Tool({"hold-lock", dir_, "Slot-3"}, 1).find("tavrel-sim:"), std::string::npos);
}

TEST_F(MainframeToolTest, InitMakesAWorkingDefaultMainframeAndKeepsAnExistingOne) {
  const std::string fresh = dir_ + "/fresh";
  Tool({"init", fresh});
  // A second init on the same directory fails rather than overwrite it.
  EXPECT_NE(Tool({"init", fresh}, 1).find("exists already"), std::string::npos);
  ::setenv("TAVREL_SIM_DIR", fresh.c_str(), 1);
  // With no directory argument, show uses TAVREL_SIM_DIR.
  const std::string table = Tool({"show"});
  EXPECT_NE(table.find("MF/Slot-2"), std::string::npos) << table;
  EXPECT_NE(table.find("good"), std::string::npos) << table;
  // The manager is first opened here, after TAVREL_SIM_DIR points at the new directory, so this
  // checks slot 2 of the default mainframe.
  EXPECT_EQ(Query(Open("VXI0::16::INSTR"), "CHKS?").substr(0, 5), "Good,");
}

}  // namespace
}  // namespace tavrel::sim::test
