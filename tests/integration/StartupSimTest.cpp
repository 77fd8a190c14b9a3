// Whole start-ups and shutdowns on a simulated mainframe: the scan, the
// front end's window and menu, a second instance, and the Vilk controller's
// two resource-manager runs and two scans.
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingPort.h"
#include "ScopedEnv.h"
#include "SimMainframe.h"
#include "StartupWorld.h"
#include "app/TavrelApp.h"
#include "modules/DevArray.h"
#include "platform/Folders.h"
#include "platform/NamedMarker.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::ImageSpec;
using test::MakeImage;
using test::RecordingPort;
using test::SimMainframe;
using test::StartupWorld;

// A front end that records when it is asked for its window and menu.
class FrontEnd : public CTavrelApp {
 public:
  // Order of the calls to CreateMainWindow and InstallLevelMenu.
  std::vector<std::string> steps;
  // Device count when the window is made. It shows whether the scan had already run.
  int devicesWhenWindowCreated = -1;
  int menuLevel = -1;

 protected:
  bool CreateMainWindow() override {
    steps.push_back("window");
    devicesWhenWindowCreated = g_DevArray.GetCount();
    return true;
  }
  void InstallLevelMenu(int level) override {
    steps.push_back("menu");
    menuLevel = level;
  }
};

// Frame 0 with one module, in slot 2, already in debug mode.
constexpr char kPlain[] = R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
)";

// Opens its own resource manager and session and tries an exclusive lock with no wait. It returns
// false while another session holds the lock. Closing the resource manager also closes the session
// opened under it.
bool LockableByAnotherSession(const std::string& resource) {
  ViSession rm = VI_NULL;
  ViSession s = VI_NULL;
  if (Visa().viOpenDefaultRM(&rm) != VI_SUCCESS) return false;
  bool lockable = Visa().viOpen(rm, resource.c_str(), VI_NO_LOCK, 0, &s) == VI_SUCCESS &&
                  Visa().viLock(s, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr) >= VI_SUCCESS;
  Visa().viClose(rm);
  return lockable;
}

class StartupOnSim : public ::testing::Test {
 protected:
  // Points VISA at the simulator. It then writes a TAVREL.DAT entry for manufacturer 4020, model
  // 257, and a firmware file whose header gives version 3.5.
  void SetUp() override {
    world.Set("visa_library", test::SimLibrary());
    world.WriteInStart("TAVREL.DAT", "4020,Vandelorn,257,XQV-101\n");
    world.WriteInStart("FIRMWARE/XQV-101.LOD",
                       "MODEL_ID:257\r\nNOMENCLATURE:XQV-101\r\nFILE_TYPE:LOAD\r\n"
                       "FW_VERSION:3.5\r\nEND_HEADER:\r\n");
  }

  StartupWorld world;
  RecordingPort port;
};

TEST_F(StartupOnSim, ScansOnceThenCreatesTheWindowAndTheLevelsMenu) {
  SimMainframe mf(kPlain);
  mf.WriteFlash(0, 2, MakeImage({.major = 3, .minor = 4, .modelWord = 0x101}));
  FrontEnd app;
  // "-Q" is expected to give access level 2, and the menu is installed for that level.
  app.m_strCommandLine = "-Q";
  ASSERT_TRUE(app.InitInstance()) << port.Transcript();
  EXPECT_EQ(&theApp(), &app);
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();

  // Scan events only. ScanCount events carry their count appended, so the sequence shows 0, 1 and
  // 2.
  std::vector<std::string> scan;
  for (const auto& e : port.Events())
    scan.push_back(e.kind + (e.kind == "ScanCount" ? std::to_string(e.code) : ""));
  EXPECT_EQ(scan, (std::vector<std::string>{"ScanOpen", "ScanCount0", "ScanCount1", "ScanCount2",
                                            "ScanClose"}));
  // The wait cursor is one level deep while the scan dialog opens and back to zero afterwards.
  EXPECT_EQ(port.waitCursorWhileScanning, 1);
  EXPECT_EQ(port.WaitCursorDepth(), 0);

  EXPECT_EQ(app.steps, (std::vector<std::string>{"window", "menu"}));
  // The device array is already filled when the window is created, so the scan comes first.
  EXPECT_EQ(app.devicesWhenWindowCreated, 2);
  EXPECT_EQ(app.menuLevel, 2);
  EXPECT_EQ(app.m_nAccessLevel, 2);
  EXPECT_EQ(app.m_bIsVilk, 0);
  EXPECT_EQ(g_szFirmwareDir, world.FirmwareDir());
  const CInstrument* d = g_DevArray.GetDevice(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->debugMode, 1);
  EXPECT_EQ(g_DevArray.IsSupported(1), 1);
  // Minor version 5 comes from the firmware file's FW_VERSION:3.5, while the image in flash holds
  // 3.4.
  EXPECT_EQ(g_DevArray.GetNewVersionMinor(1), 5);
  EXPECT_TRUE(NamedMarker::IsHeld("Tavrelmap"));
  // The app holds an exclusive lock on slot 2's resource, so a foreign session cannot take it.
  EXPECT_FALSE(LockableByAnotherSession("VXI0::16::INSTR"));

  // A second copy is refused and leaves the first alone. (In a process of
  // its own its shutdown would close only its own, never opened, session.)
  {
    // The second instance's refusal box is expected in second's record. Afterwards the test's own
    // port is set again as the UI port.
    RecordingPort second;
    FrontEnd copy;
    EXPECT_FALSE(copy.InitInstance());
    ASSERT_EQ(second.boxes.size(), 1u) << second.Transcript();
    EXPECT_EQ(second.boxes[0].text, "There is already an instance of 'Tavrel' running!");
    EXPECT_TRUE(copy.steps.empty());
  }
  SetUiPort(&port);
  EXPECT_TRUE(NamedMarker::IsHeld("Tavrelmap"));
  EXPECT_EQ(g_DevArray.GetDevice(1)->locked, 1);

  // Shutdown is expected to empty the device list, close the resource manager and release the
  // marker.
  app.ExitInstance();
  EXPECT_TRUE(port.boxes.empty()) << port.Transcript();  // no reminder off the Vilk controller
  EXPECT_EQ(g_viDefaultRM, VI_NULL);
  EXPECT_EQ(g_DevArray.GetCount(), 0);
  EXPECT_FALSE(NamedMarker::IsHeld("Tavrelmap"));
  // Closing the resource manager ended every session and lock.
  EXPECT_TRUE(LockableByAnotherSession("VXI0::16::INSTR"));
}

TEST_F(StartupOnSim, EmptyOrUnknownCommandLineGivesTheStandardLevel) {
  SimMainframe mf(kPlain);
  // Only "-K" gives level 3; anything else gives 0. ExitInstance at the end of each pass keeps the
  // next InitInstance from being refused as a second instance.
  for (const char* line : {"", "-r", "-R ", "-K"}) {
    SCOPED_TRACE(line);
    FrontEnd app;
    app.m_strCommandLine = line;
    ASSERT_TRUE(app.InitInstance()) << port.Transcript();
    EXPECT_EQ(app.m_nAccessLevel, std::string(line) == "-K" ? 3 : 0);
    EXPECT_EQ(app.menuLevel, app.m_nAccessLevel);
    app.ExitInstance();
  }
}

// A vilk controller with two message-based modules in slots 2 and 4, not yet in debug mode, and a
// register-based module in slot 6.
constexpr char kVilk[] = R"(controller:
  kind: vilk
frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        debugger: DEBUGGER 1.6
        application: XQV-101 {version}
        firmware_version: "3.4"
        flash_size: 0x10000
      - slot: 4
        manufacturer_id: 4020
        model_code: 0x101
        debugger: DEBUGGER 2.0
        application: XQV-101 {version}
        firmware_version: "3.4"
        flash_size: 0x10000
      - slot: 6
        manufacturer_id: 3000
        model_code: 0x20
        device_class: register
)";

TEST_F(StartupOnSim, VilkControllerSwitchesModulesToTheirDebuggersAndScansTwice) {
  SimMainframe mf(kVilk);
  mf.WriteFlash(0, 2, MakeImage({.major = 3, .minor = 4, .modelWord = 0x101, .base = 0x4020000}));
  mf.WriteFlash(0, 4, MakeImage({.major = 3, .minor = 4, .modelWord = 0x101, .base = 0x4200000}));
  const std::string visaLog = world.Base() + "/visa.log";
  const std::string resmanLog = world.Base() + "/resman.log";
  // The shim forwards to the simulator library and logs each write to visa.log. The resource
  // manager script logs its arguments and then runs tavrel-sim with them.
  test::ScopedEnv target("TAVREL_SHIM_TARGET", test::SimLibrary().c_str());
  test::ScopedEnv log("TAVREL_SHIM_LOG", visaLog.c_str());
  world.Set("visa_library", test::ShimLibrary());
  world.Set("vxi_support_library", test::SimLibrary());
  world.Set("visa_config", mf.Path("visa.ini"));
  world.Set("resource_manager",
            world.WriteScript("resman", "echo \"$@\" >> " + resmanLog + "\nexec " +
                                            test::SimTool() + " \"$@\"\n") +
                " resman +T");
  // Yes to the power-recycle question asked before the resource manager runs.
  port.AnswerMessageBox(Answer::Yes);

  FrontEnd app;
  ASSERT_TRUE(app.InitInstance()) << port.Transcript();
  EXPECT_EQ(app.m_bIsVilk, 1);
  EXPECT_EQ(app.m_bResManRerun, 1);
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
  EXPECT_EQ(test::ReadLines(resmanLog), (std::vector<std::string>{"resman +T", "resman +T"}));
  EXPECT_EQ(port.EventsOf("ScanOpen").size(), 2u);

  // "DEBUG" once to each message-based module, in the first scan, which
  // reads nothing else of them; the second scan finds them in debug mode.
  const auto lines = test::ReadLines(visaLog);
  auto count = [&lines](const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  };
  EXPECT_EQ(count("write VXI0::16::INSTR DEBUG"), 1);
  EXPECT_EQ(count("write VXI0::32::INSTR DEBUG"), 1);
  // The register-based module in slot 6 is never sent DEBUG.
  EXPECT_EQ(count("write VXI0::48::INSTR DEBUG"), 0);
  EXPECT_EQ(count("write VXI0::16::INSTR ID?"), 1);
  const auto firstDebug = std::find(lines.begin(), lines.end(), "write VXI0::16::INSTR DEBUG");
  const auto firstId = std::find(lines.begin(), lines.end(), "write VXI0::16::INSTR ID?");
  // DEBUG reaches slot 2 before its ID? query, so the switch comes before anything is read from
  // the module.
  EXPECT_LT(firstDebug, firstId);

  ASSERT_EQ(g_DevArray.GetCount(), 4);
  for (int slot : {2, 4}) {
    const CInstrument* d = nullptr;
    for (int i = 0; i < g_DevArray.GetCount(); ++i)
      if (g_DevArray.GetDevice(i)->slotnum == slot) d = g_DevArray.GetDevice(i);
    ASSERT_NE(d, nullptr) << slot;
    EXPECT_EQ(d->debugMode, 1) << slot;
    EXPECT_EQ(d->fwmajor_ver, 3) << slot;
  }
  // The simulator keeps the mode change in its YAML.
  EXPECT_NE(mf.ReadFile("mainframe.yaml").find("mode: debug"), std::string::npos);

  app.ExitInstance();
  // The two boxes are the opening question and the power-cycle reminder.
  ASSERT_EQ(port.boxes.size(), 2u) << port.Transcript();
  EXPECT_EQ(port.boxes[1].text,
            "Please don't forget!  To use the acquisition hardware, you MUST cycle the power.");
}

// The resource manager's failures are said before the scan, on each of its
// two runs; the scan goes on.
TEST_F(StartupOnSim, ResourceManagerFailuresAreReported) {
  constexpr char kVilkRegisterOnly[] = R"(controller:
  kind: vilk
frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 6
        manufacturer_id: 3000
        model_code: 0x20
        device_class: register
)";
  struct Case {
    const char* name;
    std::string flags;
    std::string trouble;  // after "The resource manager (COMMAND)"; empty: none
    bool found;           // the scans see the module
  };
  // Each failing run gives one warning per resource manager run, so two warnings. A missing
  // visa.ini also gives error 137 once per scan, and no module is found.
  const Case cases[] = {
      {"a sound run", "", "", true},
      {"exit status 1", " --exit 1", " ended with exit status 1.", true},
      {"killed", " --signal 9", " was ended by signal 9 (Killed).", true},
      {"no configuration file", " --no-config", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimMainframe mf(kVilkRegisterOnly);
    // The case's flags are appended to the resource manager's command line, and the warning quotes
    // that command whole.
    const std::string command = test::SimTool() + " resman +T --dir " + mf.Dir() + c.flags;
    world.Set("vxi_support_library", test::SimLibrary());
    world.Set("visa_config", mf.Path("visa.ini"));
    world.Set("resource_manager", command);
    port.boxes.clear();
    port.ClearEvents();
    port.AnswerMessageBox(Answer::Yes);

    FrontEnd app;
    ASSERT_TRUE(app.InitInstance()) << port.Transcript();
    app.ExitInstance();
    // Boxes in order: the question, any two warnings, then the reminder at shutdown.
    std::vector<std::string> expected = {"Tavrel / Proceeding past this point will require the system power to recycled!\n  Continue?"};
    std::string warning = c.trouble.empty() ? "" : "The resource manager (" + command + ")" + c.trouble;
    if (!c.found) warning = "The VISA configuration file " + mf.Path("visa.ini") +
                            " is missing after the resource manager ran.";
    if (!warning.empty()) {
      expected.push_back("Tavrel - Warning / " + warning);
      expected.push_back("Tavrel - Warning / " + warning);
    }
    expected.push_back("Tavrel / Please don't forget!  To use the acquisition hardware, you MUST cycle the power.");
    std::vector<std::string> shown;
    for (const auto& b : port.boxes) shown.push_back(b.caption + " / " + b.text);
    EXPECT_EQ(shown, expected);
    const std::vector<unsigned> codes = c.found ? std::vector<unsigned>{} : std::vector<unsigned>{137, 137};
    EXPECT_EQ(port.ErrorCodes(), codes);
    // The device list is empty because ExitInstance already ran.
    EXPECT_EQ(g_DevArray.GetCount(), 0);  // shutdown forgot them
  }
}

// One wait of its own length: the resource manager still runs when the
// wait (the resource_manager_wait setting, 60 s unless set) is over.
TEST_F(StartupOnSim, ResourceManagerRunningPastTheWaitIsReported) {
  // No frames. --hang 4 keeps the resource manager running past the 1-second wait set below.
  SimMainframe mf("controller:\n  kind: vilk\nframes: []\n");
  // It ends on its own soon after the test.
  const std::string command = test::SimTool() + " resman +T --dir " + mf.Dir() + " --hang 4";
  world.Set("vxi_support_library", test::SimLibrary());
  world.Set("visa_config", mf.Path("visa.ini"));
  world.Set("resource_manager", command);
  world.Set("resource_manager_wait", "1");
  port.AnswerMessageBox(Answer::Yes);
  FrontEnd app;
  ASSERT_TRUE(app.InitInstance()) << port.Transcript();
  app.ExitInstance();
  // The warning is given on each of the two runs, as boxes 1 and 2 after the question.
  ASSERT_GE(port.boxes.size(), 3u) << port.Transcript();
  const std::string late = "The resource manager (" + command +
                           ") was still running after the 1-second wait; the scan goes on without "
                           "waiting for it.";
  EXPECT_EQ(port.boxes[1].caption, "Tavrel - Warning");
  EXPECT_EQ(port.boxes[1].text, late);
  EXPECT_EQ(port.boxes[1].icon, MessageIcon::Exclamation);
  EXPECT_EQ(port.boxes[2].text, late);
}

}  // namespace
}  // namespace tavrel
