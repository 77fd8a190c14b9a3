// Discovery and start-up as tavrel-cli shows them on simulated mainframes
// made for each case: positions on systems of several frames, more modules
// than the program takes, a database line too long, settings and markers
// that cannot be used, and the Vilk controller's reminder under --quiet.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "ScopedEnv.h"
#include "platform/NamedMarker.h"

namespace tavrel::test {
namespace {

// A maker's module running its application.
std::string Module(int slot, const std::string& serial) {
  // One module entry of mainframe.yaml, indented to sit under a frame's modules list. Its
  // manufacturer 4020 and model_code 0x101, which is 257, match the record TAVREL.DAT gets in the
  // constructor, so the scan pairs it with XQV-101.LOD. Its version "3.4" is older than that
  // file's 3.5, which the tests read back as fw_rev and new_rev.
  return "      - slot: " + std::to_string(slot) +
         "\n        manufacturer_id: 4020\n        model_code: 0x101\n"
         "        application: XQV-101 {version}\n        firmware_version: \"3.4\"\n"
         "        serial: " + serial + "\n";
}

// The modules text is appended as given, so it must already carry the indentation Module() writes.
std::string Frame(int number, const std::string& modules) {
  return "  - number: " + std::to_string(number) + "\n    interface: VXI\n    modules:\n" + modules;
}

// Each test gets a fresh folder: start/ holds TAVREL.DAT and FIRMWARE/, and mf/ is the simulator's
// folder named by TAVREL_SIM_DIR. The constructor writes no mainframe.yaml, so every test calls
// Mainframe before its first Run.
class CliOnSim : public CliFixture {
 protected:
  // The folders are made before the writes below put files in them; the results of mkdir are not
  // checked.
  CliOnSim() {
    ::mkdir(Start().c_str(), 0700);
    ::mkdir((Start() + "/FIRMWARE").c_str(), 0700);
    ::mkdir(SimDir().c_str(), 0700);
    workDir_ = Start();
    extraEnv_ = {{"TAVREL_SIM_DIR", SimDir()}};
    // A single record: manufacturer 4020 named Vandelorn, model 257 called XQV-101.
    dir_.Write("start/TAVREL.DAT", "4020,Vandelorn,257,XQV-101\n");
    // A header-only image with one S7 record. FW_VERSION 3.5 is the version the scan offers to the
    // modules Module() makes.
    dir_.Write("start/FIRMWARE/XQV-101.LOD",
               "MODEL_ID:257\r\nNOMENCLATURE:XQV-101\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
               "CREATE_DATE:06151999\r\nCREATE_TIME:143015\r\nFW_VERSION:3.5\r\nEND_HEADER:\r\n"
               "S70500000000FA\n");
    // The base settings. Later calls to Settings rewrite the whole file, so each call must pass
    // every extra line it needs.
    Settings("");
  }

  std::string Start() const { return dir_ / "start"; }
  std::string SimDir() const { return dir_ / "mf"; }

  void Mainframe(const std::string& yaml) const { dir_.Write("mf/mainframe.yaml", yaml); }
  void Settings(const std::string& extra) const {
    // The extra text follows the firmware_dir line as it is, so each extra setting must end with
    // its own newline.
    dir_.Write("tavrel.conf", "visa_library = " TAVREL_SIM_LIBRARY "\nfirmware_dir = " + Start() +
                                  "\n" + extra);
  }

  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // The positions of a list of `list --json`, in order.
  static std::vector<std::string> Positions(const nlohmann::json& doc, const char* list) {
    std::vector<std::string> out;
    for (const auto& entry : doc[list]) out.push_back(entry["position"]);
    return out;
  }
  // Messages without a code are skipped; an empty result means start-up raised no coded message.
  static std::vector<unsigned> Codes(const nlohmann::json& doc) {
    std::vector<unsigned> out;
    for (const auto& m : doc["messages"])
      if (m.contains("code")) out.push_back(m["code"]);
    return out;
  }
};

TEST_F(CliOnSim, PositionsNameTheirFrameWheneverTheSystemHasSeveral) {
  struct Case {
    const char* name;
    std::string yaml;
    bool multiFrame;
    std::vector<std::string> positions;
    const char* heading;
  };
  // The two-frame cases list the frames in opposite orders and still expect MF before Exp-1. The
  // one-frame case lists slot 5 before slot 3 and expects bare slot numbers sorted as 3, 5.
  const Case cases[] = {
      {"two frames, the last resource in the main frame",
       "frames:\n" + Frame(1, Module(3, "B001001")) + Frame(0, Module(3, "B001002")), true,
       {"MF/Slot-3", "Exp-1/Slot-3"}, "Frame/Slot"},
      {"two frames, the last resource in the expansion frame",
       "frames:\n" + Frame(0, Module(3, "B001002")) + Frame(1, Module(3, "B001001")), true,
       {"MF/Slot-3", "Exp-1/Slot-3"}, "Frame/Slot"},
      {"one frame", "frames:\n" + Frame(0, Module(5, "B001001") + Module(3, "B001002")), false,
       {"3", "5"}, "Slot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites mainframe.yaml, so no case sees the modules of an earlier one.
    Mainframe(c.yaml);
    const CliResult json = Run({"--json", "list"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["multi_frame"], c.multiFrame);
    EXPECT_EQ(Positions(doc, "unsupported"), c.positions);
    EXPECT_TRUE(Codes(doc).empty()) << json.err;

    const CliResult text = Run({"list"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The position column's heading follows the frame count: "Frame/Slot" on several frames,
    // "Slot" on one.
    EXPECT_TRUE(Has(text.out, std::string("Device  Manufacturer  Product  ") + c.heading)) << text.out;
    for (const std::string& position : c.positions)
      EXPECT_TRUE(Has(text.out, "Vandelorn     XQV-101  " + position)) << text.out;
  }
}

TEST_F(CliOnSim, BareSlotOnASystemOfSeveralFramesNamesBothPositions) {
  Mainframe("frames:\n" + Frame(1, Module(3, "B001001")) + Frame(0, Module(3, "B001002")));
  const CliResult r = Run({"checksum", "-m", "3"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(Has(r.err, "tavrel-cli: position 3 does not say which frame; this system has "
                         "several frames: give MF/Slot-3 or Exp-1/Slot-3"))
      << r.err;
}

TEST_F(CliOnSim, SeventyModulesKeepTheFirst64Described) {
  // Six frames of 12, 12, 12, 12, 12 and 10 modules: with the controller
  // the resources are 71; the first 64 are the controller and 63 modules.
  std::string yaml = "frames:\n";
  // made numbers the modules in YAML order, so module n gets serial B00 followed by 1000 + n, from
  // B001000 to B001069.
  int made = 0;
  for (int frame = 0; frame < 6; ++frame) {
    std::string modules;
    for (int slot = 1; slot <= (frame < 5 ? 12 : 10); ++slot)
      modules += Module(slot, "B00" + std::to_string(1000 + made++));
    yaml += Frame(frame, modules);
  }
  ASSERT_EQ(made, 70);
  Mainframe(yaml);
  const CliResult r = Run({"--json", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(Codes(doc), std::vector<unsigned>{138});
  EXPECT_TRUE(Has(r.err, "You have more VXI instruments then the program can handle")) << r.err;
  EXPECT_EQ(doc["multi_frame"], true);
  const auto& lower = doc["unsupported"];
  ASSERT_EQ(lower.size(), 63u);
  // Sorted by position, each with its frame name, serial number, version
  // and the version waiting for it.
  int index = 0;
  for (int frame = 0; frame < 6; ++frame) {
    // Frames 0 to 4 give indices 0 to 59. Frame 5 then gives slots 1 to 3 as indices 60 to 62
    // before index reaches 63. Because index follows the same order as made, the expected serial
    // is 1000 + index.
    for (int slot = 1; slot <= 12 && index < 63; ++slot, ++index) {
      const auto& entry = lower[static_cast<std::size_t>(index)];
      const std::string position = (frame == 0 ? std::string("MF") : "Exp-" + std::to_string(frame)) +
                                   "/Slot-" + std::to_string(slot);
      EXPECT_EQ(entry["position"], position) << index;
      EXPECT_EQ(entry["product"], "XQV-101") << index;
      EXPECT_EQ(entry["serial"], "B00" + std::to_string(1000 + index)) << index;
      EXPECT_EQ(entry["fw_rev"], "3.4") << index;
      EXPECT_EQ(entry["new_rev"], "3.5") << index;
    }
  }
  EXPECT_EQ(lower[62]["position"], "Exp-5/Slot-3");
}

// The long second line is 21 characters of prefix, 1076 X's and a 22-character tail, 1119
// characters in all, which is above the 1022 limit. The slot-4 module's model_code 0x102 is 258,
// and both records for 258 are on or below that line.
TEST_F(CliOnSim, DatabaseLineTooLongStopsTheLoadAndNamesItsLine) {
  Mainframe("frames:\n" + Frame(0, Module(3, "B001001") +
                                        "      - slot: 4\n        manufacturer_id: 4020\n"
                                        "        model_code: 0x102\n        application: XQV-102\n"));
  // The record above the long line is used; the long line's tail and the
  // record below it are not.
  dir_.Write("start/TAVREL.DAT", "4020,Vandelorn,257,XQV-101\n4020,Vandelorn,300,P," +
                                     std::string(1100 - 24, 'X') + ",4020,Tail,258,XQV-102\n"
                                     "4020,Vandelorn,258,XQV-102\n");
  // A database read only in part ends start-up's promise: the lists show
  // what it could read, and the exit status says it was not whole.
  const CliResult r = Run({"--json", "list"});
  // Status 3 still comes with a full JSON document on stdout, parsed below.
  ASSERT_EQ(r.status, 3) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(Codes(doc), std::vector<unsigned>{132});
  EXPECT_EQ(doc["messages"][0]["text"], "Syntax error in file 'TAVREL.DAT'");
  EXPECT_EQ(doc["messages"][0]["detail"], "Line 2: longer than 1022 characters");
  EXPECT_TRUE(Has(r.err, "Tavrel - Error [132]: Syntax error in file 'TAVREL.DAT'\nLine 2: longer than "
                         "1022 characters"))
      << r.err;
  ASSERT_EQ(Positions(doc, "unsupported"), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(doc["unsupported"][0]["product"], "XQV-101");
  // The slot-4 module found no usable record, so its product is null.
  EXPECT_TRUE(doc["unsupported"][1]["product"].is_null());
}

// The start folder is where TAVREL.DAT is: -C names it, else the setting
// start_dir, else the working directory. Without a readable TAVREL.DAT
// there, every command that scans the modules ends with exit status 3 and
// names the folder it looked in; list still shows what the scan found.
TEST_F(CliOnSim, StartFolderFromTheCommandLineOrTheSettings) {
  Mainframe("frames:\n" + Frame(0, Module(3, "B001001")));
  ::mkdir((dir_ / "empty").c_str(), 0700);
  // The temporary root holds tavrel.conf but no TAVREL.DAT, and the settings have no start_dir
  // yet, so the working directory is the folder looked in.
  workDir_ = dir_.Path();  // no TAVREL.DAT here
  const std::string looked = "no readable TAVREL.DAT in the start folder ";

  const CliResult list = Run({"--json", "list"});
  EXPECT_EQ(list.status, 3) << list.err;
  EXPECT_TRUE(Has(list.err, looked + dir_.Path() + ":")) << list.err;
  const nlohmann::json lists = nlohmann::json::parse(list.out);
  EXPECT_EQ(lists["exit_status"], 3);
  EXPECT_EQ(Positions(lists, "unsupported"), std::vector<std::string>{"3"});
  EXPECT_TRUE(lists["unsupported"][0]["product"].is_null());

  // Every command here scans the modules first. The trace names each one by its last argument.
  const std::vector<std::vector<std::string>> commands = {
      {"updates"},
      {"--yes", "update", "--all"},
      {"inventory"},
      {"checksum", "-m", "3"},
      {"--yes", "load", "-m", "3", "-f", Start() + "/FIRMWARE/XQV-101.LOD"},
      {"archive", "-m", "3", "-f", Start() + "/A.LOD"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args.back());
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 3) << r.err << r.out;
    EXPECT_TRUE(Has(r.err, looked + dir_.Path() + ":")) << r.err;
  }

  // The folder named, relative or whole, wins over the setting.
  const struct {
    std::vector<std::string> args;
    std::string setting;
    int status;
  } cases[] = {
      {{"-C", Start(), "--json", "list"}, "", 0},
      {{"--json", "list", "-C", "start"}, "", 0},
      {{"--json", "list"}, "start_dir = " + Start() + "\n", 0},
      {{"-C", "start", "--json", "list"}, "start_dir = " + (dir_ / "empty") + "\n", 0},
      {{"--json", "list"}, "start_dir = " + (dir_ / "empty") + "\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting + c.args.front());
    Settings(c.setting);
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Parsing without exceptions lets the discarded check report unparsable output as a failed
    // assertion instead of an exception.
    const nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << r.out;
    if (c.status == 0) {
      EXPECT_EQ(doc["unsupported"][0]["product"], "XQV-101") << doc;
    }
  }

  // A -C folder that does not exist is a usage error, status 2, unlike a missing TAVREL.DAT, which
  // gives 3.
  const CliResult nowhere = Run({"-C", "nowhere", "list"});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_TRUE(Has(nowhere.err, "-C nowhere: no such folder")) << nowhere.err;
}

TEST_F(CliOnSim, SettingsThatCannotBeReadEndStartUp) {
  Mainframe("frames:\n" + Frame(0, Module(3, "B001001")));
  const std::string folder = dir_ / "conf.d";
  ::mkdir(folder.c_str(), 0700);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{folder, "it is a folder"}, {dir_ / "missing.conf", "No such file or directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    configPath_ = c.path;
    const CliResult r = Run({"--json", "list"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(Has(r.err, "Tavrel - Error: Unable to read the settings file " + c.path + ": " +
                               c.reason))
        << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["exit_status"], 3);
    // When the settings fail, start-up ends before the scan, so the JSON has an exit status but no
    // lists.
    EXPECT_FALSE(doc.contains("supported"));
  }
}

TEST_F(CliOnSim, MarkerFolderThatCannotBeUsedEndsStartUp) {
  Mainframe("frames:\n" + Frame(0, Module(3, "B001001")));
  const std::string run = RunDir();
  const struct {
    const char* name;
    int mode;
    bool otherOwner;
    std::string problem;
  } cases[] = {
      {"not private", 0777, false, run + " is not private (others may write to it)"},
      {"another user's", 0700, true, run + " belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Mode 0777 leaves the folder writable by group and others, the first case's problem.
    ASSERT_EQ(::chmod(run.c_str(), static_cast<mode_t>(c.mode)), 0);
    // chown to another user needs privileges; without them the case is recorded as a failure and
    // skipped.
    if (c.otherOwner && ::chown(run.c_str(), 65534, 65534) != 0) {
      ADD_FAILURE() << "cannot give the marker folder to another user";
      continue;
    }
    const CliResult r = Run({"list"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(Has(r.err, "Tavrel - Error: The single-instance marker cannot be used: " + c.problem +
                               ".\nAnother copy of Tavrel may be running unnoticed."))
        << r.err;
    EXPECT_EQ(r.out, "");
    // Ownership is given back after each case so the next case and the final chmod work on a
    // folder this user owns.
    ASSERT_EQ(::chown(run.c_str(), ::getuid(), ::getgid()), 0);
  }
  ::chmod(run.c_str(), 0700);
}

TEST_F(CliOnSim, AccessCodeIsAskedOnlyAfterTheStartUpChecks) {
  Mainframe("frames:\n" + Frame(0, Module(3, "B001001")));
  UseQuickAccessCodes();
  // Points the runtime folder at RunDir, so the markers held below are the ones the runs meet, as
  // the expected status 3 shows.
  ScopedEnv runtime("XDG_RUNTIME_DIR", RunDir().c_str());
  for (const char* marker : {"Tavrelmap", "XQV900map"}) {
    SCOPED_TRACE(marker);
    NamedMarker held(marker);
    ASSERT_TRUE(held.Held());
    // A wrong code is not even looked at: start-up has ended before.
    const CliResult r = Run({"--level", "service", "--password-stdin", "list"}, "wrong\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_FALSE(Has(r.err, "access code")) << r.err;
  }
  // With neither held, the code is asked and opens the level.
  const CliResult r = Run({"--level", "service", "--password-stdin", "list"}, "moonfox\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // With no marker held, a wrong code does get checked and gives status 1, distinct from 3 for
  // start-up and 2 for usage.
  const CliResult wrong = Run({"--level", "service", "--password-stdin", "list"}, "wrong\n");
  EXPECT_EQ(wrong.status, 1) << wrong.err;
  EXPECT_TRUE(Has(wrong.err, "the access code of level service was not accepted")) << wrong.err;
}

TEST_F(CliOnSim, QuietKeepsThePowerCycleReminderOnTheVilkController) {
  // The vilk controller brings its own settings: the VXI support library, a visa.ini in the
  // simulator folder and the simulator acting as resource manager.
  Mainframe("controller:\n  kind: vilk\nframes:\n" + Frame(0, Module(3, "B001001")));
  Settings("vxi_support_library = " TAVREL_SIM_LIBRARY "\nvisa_config = " + SimDir() +
           "/visa.ini\nresource_manager = " + SimProgram() + " resman +T --dir " + SimDir() + "\n");
  const CliResult r = Run({"--quiet", "--yes", "list"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Tavrel: Please don't forget!  To use the acquisition hardware, you MUST "
                         "cycle the power."))
      << r.err;
  // The question answered by --yes is not repeated under --quiet.
  EXPECT_FALSE(Has(r.err, "Proceeding past this point")) << r.err;
  // Either position form is accepted, so this check does not tie the test to the column layout.
  EXPECT_TRUE(Has(r.out, "MF/Slot-3") || Has(r.out, "  3  ")) << r.out;
}

}  // namespace
}  // namespace tavrel::test
