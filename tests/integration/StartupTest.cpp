// Start-up and shutdown up to the VISA session: the checks that may end the
// program before any module is touched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ScopedEnv.h"

#include "RecordingPort.h"
#include "StartupWorld.h"
#include "app/TavrelApp.h"
#include "platform/Folders.h"
#include "platform/NamedMarker.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::RecordingPort;
using test::StartupWorld;

constexpr char kDat[] = "4020,Vandelorn,0,XQV Debugger\n";

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    Visa().Unload();
    g_szFirmwareDir.clear();
  }

  // Runs start-up and, as the framework does, shutdown after it.
  bool Run() {
    CTavrelApp app;
    const bool started = app.InitInstance();
    exitedWithReminder_ = app.m_bRemindPowerCycle;
    app.ExitInstance();
    return started;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : port.boxes) out.push_back(b.caption + " / " + b.text);
    return out;
  }

  StartupWorld world;
  RecordingPort port;
  int exitedWithReminder_ = -1;
};

TEST_F(Startup, SecondInstanceIsRefusedAndTheFirstKeepsItsMarker) {
  NamedMarker first("Tavrelmap");
  ASSERT_TRUE(first.Held());
  EXPECT_FALSE(Run());
  ASSERT_EQ(port.boxes.size(), 1u) << port.Transcript();
  EXPECT_EQ(port.boxes[0].text, "There is already an instance of 'Tavrel' running!");
  EXPECT_EQ(port.boxes[0].caption, "Tavrel - Error");
  EXPECT_EQ(port.boxes[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(port.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_FALSE(port.boxes[0].ownedByMainWindow);
  EXPECT_TRUE(first.Held());
  EXPECT_TRUE(NamedMarker::IsHeld("Tavrelmap"));
  EXPECT_FALSE(Visa().IsLoaded());
}

TEST_F(Startup, MainframeApplicationEndsStartUpBeforeDatabaseAndVisa) {
  NamedMarker mainframeApp("XQV900map");
  ASSERT_TRUE(mainframeApp.Held());
  // No TAVREL.DAT: reading it would show message 131.
  EXPECT_FALSE(Run());
  ASSERT_EQ(port.Events().size(), 1u) << port.Transcript();
  EXPECT_EQ(port.boxes[0].text, "Please close the XQV900 app before starting this app!");
  EXPECT_EQ(port.boxes[0].caption, "Tavrel - Error");
  EXPECT_EQ(port.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_FALSE(Visa().IsLoaded());
  // Shutdown released our own marker; the probe left the other one alone.
  EXPECT_FALSE(NamedMarker::IsHeld("Tavrelmap"));
  EXPECT_TRUE(mainframeApp.Held());
}

TEST_F(Startup, MissingFirmwareFolderAnsweredNoEnds) {
  const std::string missing = world.Base() + "/no-firmware";
  world.Set("firmware_dir", missing);
  port.AnswerMessageBox(Answer::No);
  EXPECT_FALSE(Run());
  ASSERT_EQ(port.boxes.size(), 1u) << port.Transcript();
  // The question as it always was, then the setting that names the folder.
  EXPECT_EQ(port.boxes[0].text, missing + " not found or unreadable!  Continue?\n\n" + missing +
                                    ": No such file or directory.\nThe firmware folder is the setting "
                                    "firmware_dir in " + world.Base() + "/tavrel.conf; Yes offers the "
                                    "firmware files of the start directory instead.");
  EXPECT_EQ(port.boxes[0].caption, "Tavrel - Error");
  EXPECT_EQ(port.boxes[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(port.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(port.Events().size(), 1u);
  EXPECT_FALSE(Visa().IsLoaded());
}

TEST_F(Startup, MissingFirmwareFolderAnsweredYesFallsBackToTheStartDirectory) {
  world.Set("firmware_dir", world.Base() + "/no-firmware");
  port.AnswerMessageBox(Answer::Yes);
  EXPECT_FALSE(Run());  // no VISA library here
  EXPECT_TRUE(std::filesystem::equivalent(g_szFirmwareDir, world.StartDir())) << g_szFirmwareDir;
  EXPECT_EQ(g_szFirmwareDir, g_szStartDir);
  // Then the database (missing: 131, start-up goes on) and the fatal VISA end.
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{131});
  ASSERT_EQ(port.boxes.size(), 2u) << port.Transcript();
  EXPECT_EQ(port.boxes[1].text.substr(0, port.boxes[1].text.find('\n')),
            "Unable to open resource manager session");
}

// The setting start_dir names the start directory of the window too: its
// TAVREL.DAT is read; without one there the window says so and goes on.
TEST_F(Startup, StartDirSettingNamesWhereTheDatabaseIs) {
  const std::string lab = world.Base() + "/lab";
  std::filesystem::create_directory(lab);
  std::ofstream(lab + "/TAVREL.DAT") << kDat;
  world.Set("start_dir", lab);
  EXPECT_FALSE(Run());  // no VISA library here
  EXPECT_EQ(g_szStartDir, lab);
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();

  port.boxes.clear();
  world.Set("start_dir", world.Base() + "/empty/../empty");
  std::filesystem::create_directory(world.Base() + "/empty");
  EXPECT_FALSE(Run());
  EXPECT_EQ(g_szStartDir, world.Base() + "/empty");
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{131});
  // The window went on to the VISA session.
  ASSERT_FALSE(port.boxes.empty());
  EXPECT_EQ(port.boxes.back().caption, "Fatal Error");
}

TEST_F(Startup, VisaFailureIsFatal) {
  world.WriteInStart("TAVREL.DAT", kDat);
  EXPECT_FALSE(Run());
  ASSERT_EQ(port.Events().size(), 1u) << port.Transcript();
  // No library loaded: the message names what was tried and the setting.
  EXPECT_EQ(port.boxes[0].text, "Unable to open resource manager session\n\n"
                                "No VISA library could be loaded; tried: " + world.Base() +
                                    "/no-visa.so (the setting visa_library in " + world.Base() +
                                    "/tavrel.conf).\nSet visa_library to the path of the VISA library.");
  EXPECT_EQ(port.boxes[0].caption, "Fatal Error");
  EXPECT_EQ(port.boxes[0].icon, MessageIcon::Stop);
  EXPECT_EQ(g_szFirmwareDir, world.FirmwareDir());
  EXPECT_EQ(g_viDefaultRM, VI_NULL);
}

TEST_F(Startup, VilkQuestionAnsweredNoEndsWithoutReminder) {
  world.Set("vxi_support_library", TAVREL_FAKE_VILK);
  port.AnswerMessageBox(Answer::No);
  EXPECT_FALSE(Run());
  EXPECT_EQ(exitedWithReminder_, 0);
  ASSERT_EQ(port.boxes.size(), 1u) << port.Transcript();
  EXPECT_EQ(port.boxes[0].text,
            "Proceeding past this point will require the system power to recycled!\n  Continue?");
  EXPECT_EQ(port.boxes[0].caption, "Tavrel");
  EXPECT_EQ(port.boxes[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(port.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_FALSE(Visa().IsLoaded());
}

TEST_F(Startup, MissingResourceManagerGivesItsTwoMessagesAndTheReminder) {
  world.Set("vxi_support_library", TAVREL_FAKE_VILK);
  const std::string visaIni = world.Base() + "/visa.ini";
  world.Set("visa_config", visaIni);
  ::close(::creat(visaIni.c_str(), 0600));
  port.AnswerMessageBox(Answer::Yes);
  EXPECT_FALSE(Run());
  EXPECT_FALSE(std::filesystem::exists(visaIni));  // deleted even though the start failed
  ASSERT_EQ(port.boxes.size(), 4u) << port.Transcript();
  EXPECT_EQ(port.boxes[1].text, "Error running external app");
  EXPECT_EQ(port.boxes[1].caption, "Tavrel");
  EXPECT_EQ(port.boxes[1].icon, MessageIcon::None);
  EXPECT_FALSE(port.boxes[1].systemModal);
  EXPECT_EQ(port.boxes[2].text, "Couldn't find/execute Resource Manager (Resman32.exe)");
  EXPECT_EQ(port.boxes[2].caption, "Tavrel");
  EXPECT_EQ(port.boxes[2].icon, MessageIcon::Stop);
  EXPECT_TRUE(port.boxes[2].systemModal);
  EXPECT_EQ(port.boxes[3].text,
            "Please don't forget!  To use the acquisition hardware, you MUST cycle the power.");
  EXPECT_EQ(port.boxes[3].caption, "Tavrel");
  EXPECT_EQ(port.boxes[3].icon, MessageIcon::None);
  EXPECT_FALSE(Visa().IsLoaded());
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

TEST_F(Startup, VilkRunsTheResourceManagerBeforeTheDatabaseAndRemindsAfterAVisaFailure) {
  world.Set("vxi_support_library", TAVREL_FAKE_VILK);
  const std::string log = world.Base() + "/resman.log";
  world.Set("resource_manager", world.WriteScript("resman", "echo \"$@\" >> " + log + "\n") + " +T");
  port.AnswerMessageBox(Answer::Yes);
  EXPECT_FALSE(Run());
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{131});
  ASSERT_EQ(port.boxes.size(), 4u) << port.Transcript();
  // The script writes no VISA configuration: said before the scan.
  EXPECT_EQ(port.boxes[1].caption, "Tavrel - Warning");
  EXPECT_EQ(port.boxes[1].text, "The VISA configuration file " + world.Base() +
                                    "/visa.ini is missing after the resource manager ran.");
  EXPECT_EQ(port.boxes[2].text.substr(0, port.boxes[2].text.find('\n')),
            "Unable to open resource manager session");
  EXPECT_EQ(port.boxes[3].text,
            "Please don't forget!  To use the acquisition hardware, you MUST cycle the power.");
  EXPECT_TRUE(port.boxes[3].mustBeSeen);
  // Started, not waited for: give it a moment to write its line.
  for (int i = 0; i < 200 && test::CountLines(log) < 1; ++i) ::usleep(10000);
  EXPECT_EQ(test::CountLines(log), 1);
}

// Settings that were asked for but cannot be read end start-up, naming the
// path; the default file may be missing.
TEST_F(Startup, UnreadableSettingsEndStartUp) {
  struct Case {
    const char* name;
    std::string path;
    std::string reason;  // empty: start-up goes on
  };
  const std::string folder = world.Base() + "/conf.d";
  ::mkdir(folder.c_str(), 0700);
  const Case cases[] = {
      {"a folder", folder, "it is a folder"},
      {"a missing file", world.Base() + "/missing.conf", "No such file or directory"},
      {"a pipe", "/dev/null", "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port.boxes.clear();
    test::ScopedEnv config("TAVREL_CONFIG", c.path.c_str());
    EXPECT_FALSE(Run());
    ASSERT_EQ(port.boxes.size(), 1u) << port.Transcript();
    EXPECT_EQ(port.boxes[0].caption, "Tavrel - Error");
    EXPECT_EQ(port.boxes[0].text, "Unable to read the settings file " + c.path + ": " + c.reason);
    EXPECT_EQ(port.boxes[0].icon, MessageIcon::Stop);
    EXPECT_FALSE(NamedMarker::IsHeld("Tavrelmap"));
  }
}

// A marker folder that cannot be used is said, and the window asks whether
// to go on rather than pretend to be the only copy.
TEST_F(Startup, UnusableMarkerFolderIsAskedAbout) {
  const std::string run = world.MarkerDir();
  struct Case {
    const char* name;
    std::function<bool()> make;  // false: cannot be set up here
    std::string problem;
  };
  const Case cases[] = {
      {"not private", [&] { return ::chmod(run.c_str(), 0777) == 0; },
       run + " is not private (others may write to it)"},
      {"another user's",
       [&] { return ::chmod(run.c_str(), 0700) == 0 && ::chown(run.c_str(), 65534, 65534) == 0; },
       run + " belongs to another user"},
      {"missing", [&] { return ::rmdir(run.c_str()) == 0; },
       run + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.make()) {
      ADD_FAILURE() << "cannot set up the marker folder";
      continue;
    }
    for (const Answer answer : {Answer::No, Answer::Yes}) {
      port.boxes.clear();
      port.AnswerMessageBox(answer);
      const bool started = Run();
      ASSERT_FALSE(port.boxes.empty());
      EXPECT_EQ(port.boxes[0].caption, "Tavrel - Warning");
      EXPECT_EQ(port.boxes[0].buttons, MessageButtons::YesNo);
      EXPECT_EQ(port.boxes[0].text, "The single-instance marker cannot be used: " + c.problem +
                                        ".\n\nAnother copy of Tavrel may be running unnoticed.  "
                                        "Continue?");
      if (answer == Answer::No) {
        EXPECT_FALSE(started);
        EXPECT_EQ(port.boxes.size(), 1u) << port.Transcript();
      } else {
        // Past the question start-up goes on (and here ends at the VISA
        // library, which this world does not have).
        EXPECT_EQ(BoxTexts().back().substr(0, BoxTexts().back().find('\n')),
                  "Fatal Error / Unable to open resource manager session");
      }
    }
    port.ClearAnswers();
  }
  ::mkdir(run.c_str(), 0700);
}

}  // namespace
}  // namespace tavrel
