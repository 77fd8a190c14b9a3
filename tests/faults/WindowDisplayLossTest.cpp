// The window's display lost while a load is under way (the X server ends,
// as when an SSH connection drops): Qt ends the process on its own, and the
// write in hand must first be finished and recorded, or never begun. Run
// as a user runs it: the window on a private X server with a window
// manager, driven by keystrokes, on a fresh demo mainframe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "StepMatrix.h"

namespace tavrel::test {
namespace {

bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A private Xvfb (the display number it picked itself) and openbox on it.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    // The server keeps the pipe's read end too: a second write of its
    // number (it may write again) then never fails and ends it.
    int fds[2];
    if (::pipe(fds) != 0) return;
    server_ = ::fork();
    if (server_ == 0) {
      // The server writes its display number here once it takes clients;
      // -noreset: a server that resets when its last client goes writes
      // its number again.
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
    if (name_.empty()) return;
    manager_ = ::fork();
    if (manager_ == 0) {
      ::setenv("DISPLAY", name_.c_str(), 1);
      ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~PrivateDisplay() {
    End(manager_);
    End(server_);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& Name() const { return name_; }
  // The server goes, and with it every client's connection.
  void Lose() { End(server_); }

  // Runs xdotool on this display; false when it failed or took longer
  // than the seconds given.
  bool Xdo(const std::string& args, int seconds = 60) const {
    return std::system(("DISPLAY=" + name_ + " timeout " + std::to_string(seconds) + " xdotool " + args +
                        " >/dev/null 2>&1")
                           .c_str()) == 0;
  }

 private:
  static void End(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }

  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string name_;
};

struct LossCase {
  const char* name;
  // Where the module waits when the display goes: before this write of
  // the run, as a share of all the writes of a clean load's run; 0: the
  // display goes while Load's question waits for an answer.
  int percentOfWrites;
  bool written;  // the load ends complete; otherwise the module is untouched
};

TEST(WindowDisplayLoss, TheWriteInHandIsFinishedAndRecordedOrNeverBegun) {
  for (const char* tool : {"Xvfb", "openbox", "xdotool"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  TempDir base;
  FaultWorld reference(base / "reference");
  ASSERT_TRUE(reference.Made());
  const std::string untouched = reference.Flash();
  ASSERT_TRUE(reference.Fault({"count-accesses"}));
  ASSERT_EQ(reference.Cli(kCommands[0].args).status, 0);
  const int writes = std::atoi(FaultWorld::Read(reference.InDemo("frame0-slot1.writes")).c_str());
  ASSERT_GT(writes, 4);

  const LossCase cases[] = {
      {"while the question waits: nothing erased", 0, false},
      {"during the burn", 75, true},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    FaultWorld w(base / c.name);
    ASSERT_TRUE(w.Made());
    for (const char* other : {"XQV4052.LOD", "XQV4053.LOD", "XQVDEBUG.LOD"})
      fs::remove(w.InDemo(std::string("FIRMWARE/") + other));
    if (c.percentOfWrites > 0) {
      ASSERT_TRUE(w.Fault({"pause-write", std::to_string(writes * c.percentOfWrites / 100)}));
    }
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

    CliRun run = w.CliOf({});
    run.program = TAVREL_GUI_PROGRAM;
    run.env.emplace_back("QT_QPA_PLATFORM", "xcb");
    run.env.emplace_back("DISPLAY", display.Name());
    // Qt ends this process with exit() from inside its event loop: what the
    // frames below still hold is never freed, and is no leak to report.
    const char* asan = std::getenv("ASAN_OPTIONS");
    run.env.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
    // The user selects the first module of the upper list, asks for Load
    // Firmware, takes the image offered and answers Yes (or not yet); the
    // display goes while the module waits before its write.
    std::string drove;
    std::atomic<bool> lost{false};
    std::thread user([&] {
      const std::string paused = w.InDemo("frame0-slot1.paused");
      // Select Modules With Newer Firmware picks MF/Slot-1 alone (the only
      // image left in FIRMWARE) however often it is asked, so the request is
      // repeated until the window, still starting, takes it.
      std::string failed;
      if (!display.Xdo("search --sync --onlyvisible --name '^Tavrel$'")) failed = "the main window never showed";
      bool fileAsked = false;
      for (int attempt = 0; failed.empty() && !fileAsked && attempt < 30; ++attempt) {
        display.Xdo("key Escape") && display.Xdo("key alt+x") && display.Xdo("key n") &&
            display.Xdo("key alt+x") && display.Xdo("key l");
        fileAsked = display.Xdo("search --sync --onlyvisible --name '^Load '", 4);
      }
      if (failed.empty() && !fileAsked) failed = "no file dialog";
      if (failed.empty() && !(display.Xdo("key Return") &&
                              display.Xdo("search --sync --onlyvisible --name '^Tavrel - MF'")))
        failed = "no question";
      if (failed.empty() && c.percentOfWrites > 0 && !display.Xdo("key alt+y")) failed = "no answer";
      const bool asked = failed.empty();
      bool reached = c.percentOfWrites == 0;
      for (int tick = 0; asked && !reached && tick < 600; ++tick) {
        reached = fs::exists(paused);
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      drove = !asked ? "the load could not be asked for: " + failed : !reached ? "the module never reached the pause" : "";
      display.Lose();
      lost = true;
      std::error_code ec;
      fs::remove(paused, ec);
    });
    // A window that does not end after the display went is ended here, so
    // that the fault shows as a status, not as a test that never ends.
    std::chrono::steady_clock::time_point lostAt{};
    const CliResult r = RunCliSignalledWhen(
        run,
        [&] {
          if (!lost) return false;
          if (lostAt == std::chrono::steady_clock::time_point{}) lostAt = std::chrono::steady_clock::now();
          return std::chrono::steady_clock::now() - lostAt > std::chrono::minutes(2);
        },
        SIGKILL);
    user.join();
    ASSERT_EQ(drove, "") << r.err;

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the display was lost while a command ran"), std::string::npos) << r.err;
    ASSERT_TRUE(w.ClearFaults());
    // The next start names no write: none was left open or broken.
    const CliResult list = w.Cli({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ((list.out + list.err).find("did not end"), std::string::npos) << list.err;
    EXPECT_EQ((list.out + list.err).find("failed during the write"), std::string::npos) << list.err;
    if (c.written) {
      EXPECT_NE(w.Flash(), untouched);
      EXPECT_EQ(w.Cli({"checksum", "-m", "MF/Slot-1"}).status, 0);
      const CliResult history = w.Cli({"--json", "history"});
      EXPECT_NE(history.out.find("\"complete\""), std::string::npos) << history.out;
    } else {
      EXPECT_EQ(w.Flash(), untouched);
    }
  }
}

}  // namespace
}  // namespace tavrel::test
