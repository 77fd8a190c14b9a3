/*
 * Starts a private Xvfb server and an openbox window manager as child processes, and stops both
 * again when the session is destroyed. The constructor runs StartServer before StartWindowManager
 * because the server step sets DISPLAY in this process's environment, and openbox and every xprop
 * call inherit it from there. Any failure stops the sequence, leaves Available() false and keeps a
 * Problem() text. The helpers run shell commands through popen, spawn programs with their messages
 * discarded, and read hex window ids out of xprop's answers.
 */
#include "X11Session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Passed to posix_spawnp so each child gets the current environment, including the DISPLAY that
// StartServer sets.
extern char** environ;

namespace tavrel::test {

// Reads in 4096-byte chunks until fread returns 0; if popen fails the result is empty, just like a
// command that printed nothing.
std::string CommandOutput(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

namespace {

// `command -v` prints a path only for a program it finds, and its errors go to /dev/null, so any
// output means the program is on PATH.
bool OnPath(const char* program) {
  return !CommandOutput(std::string("command -v ") + program + " 2>/dev/null").empty();
}

// Returns -1 when the spawn fails. No file action closes keepFd, so the child inherits it, and the
// caller passes its number on the command line.
pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Quiet: their messages are not the test's.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // With keepFd given, standard output stays inherited; otherwise it is sent to /dev/null too.
  if (keepFd < 0) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The guard keeps kill away from 0 and -1, which would signal a whole process group or every
// process. waitpid reaps the child, and resetting pid to -1 makes a second call do nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// Each "0x" starts a hex number, and strtoul in base 16 accepts the prefix: "window id # 0x400001,
// 0x600003" gives {0x400001, 0x600003}.
std::vector<unsigned long> WindowIds(const std::string& text) {
  std::vector<unsigned long> ids;
  std::size_t at = 0;
  while ((at = text.find("0x", at)) != std::string::npos) {
    ids.push_back(std::strtoul(text.c_str() + at, nullptr, 16));
    at += 2;
  }
  return ids;
}

}  // namespace

X11Session::X11Session() {
  if (!OnPath("Xvfb") || !OnPath("openbox") || !OnPath("xprop")) {
    problem_ = "Xvfb, openbox or xprop is not installed";
    return;
  }
  if (!StartServer()) {
    problem_ = "Xvfb did not start";
    return;
  }
  // If this step fails, the server is already running and the destructor stops it.
  if (!StartWindowManager()) {
    problem_ =
        "openbox could not be started, ended at each of its starts, or did not announce itself "
        "on the root window within 60 s";
    return;
  }
  available_ = true;
}

// The manager is stopped first, while its server is still there.
X11Session::~X11Session() {
  Stop(manager_);
  Stop(server_);
}

bool X11Session::StartServer() {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  // The server writes its display number to the pipe once it takes clients.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp"},
                  fds[1]);
  ::close(fds[1]);
  // After a failed spawn, the parent's write end is already closed, so only the read end is left
  // to close.
  if (server_ < 0) {
    ::close(fds[0]);
    return false;
  }
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  // An empty number means Xvfb closed the pipe or ended before writing one: read returned 0 before
  // any newline.
  if (number.empty()) return false;
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  ::unsetenv("XAUTHORITY");
  return true;
}

bool X11Session::StartWindowManager() {
  // Now and then openbox ends at once, silently, on a server that has just
  // come up: it is started again, a few times at most.
  constexpr int kStarts = 5;
  // Five starts at most, each waiting through up to 3000 polls of 20 ms plus the xprop time, so
  // about 60 s or more per start.
  for (int start = 0; start < kStarts; ++start) {
    manager_ = Spawn({"openbox", "--sm-disable"});
    if (manager_ < 0) return false;
    // Ready once it has announced itself on the root window: on a busy
    // machine that can take many seconds, and a test that ran before would
    // see no frames.
    for (int i = 0; i < 3000; ++i) {
      if (CommandOutput("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
          std::string::npos)
        return true;
      int status = 0;
      // WNOHANG reaps openbox if it has already ended; manager_ is reset so the next round spawns
      // a fresh one.
      if (::waitpid(manager_, &status, WNOHANG) == manager_) {
        manager_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reached with manager_ still set only after all 3000 polls went by without an announcement;
    // that process keeps running until the destructor stops it.
    if (manager_ > 0) return false;  // running, but never announced itself
  }
  return false;
}

std::vector<unsigned long> X11Session::StackingOrder() {
  return WindowIds(CommandOutput("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null"));
}

// Writes to TAVREL_BUILD_DIR/screenshots, or to the current directory's screenshots folder when
// the variable is unset. grabWindow(0) takes the whole root window, and frameGeometry then crops
// it to the window plus its frame.
std::string SaveScreen(const std::string& name, const QWidget* window) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QByteArray buildDir = qgetenv("TAVREL_BUILD_DIR");
  const QString dir =
      (buildDir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(buildDir)) +
      QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
  QPixmap picture = screen->grabWindow(0);
  if (window != nullptr) picture = picture.copy(window->frameGeometry());
  return picture.save(path) ? path.toStdString() : std::string();
}

}  // namespace tavrel::test
