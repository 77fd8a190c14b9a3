/*
 * Starts programs with posix_spawn, their standard streams on /dev/null, and keeps their pids in a
 * static list along with the last one started. Each public call first reaps with WNOHANG, so
 * finished children do not linger and the last program's wait status is kept before anyone else
 * can collect it. All state lives in function-local statics shared by every call, with no locking.
 */
#include "platform/ProgramLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <vector>

extern char** environ;

namespace tavrel {

namespace {
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

// The last program started and, once it has ended, its wait status.
struct LastProgram {
  pid_t pid = -1;
  bool ended = false;
  int status = 0;
};
LastProgram& Last() {
  static LastProgram last;
  return last;
}
}  // namespace

int StartProgramHidden(const std::string& commandLine) {
  ReapFinishedPrograms();
  std::istringstream words(commandLine);
  std::vector<std::string> args;
  // operator>> splits at any whitespace: "  a   b " gives {"a", "b"}, and a blank line gives
  // nothing and returns 2.
  for (std::string w; words >> w;) args.push_back(w);
  if (args.empty()) return 2;
  std::vector<char*> argv;
  // The pointers stay valid because args is not changed again before the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // "Hidden": no terminal input or output of ours reaches it.
  posix_spawn_file_actions_t actions;
  // An init failure counts as lack of resources.
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  int rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (rc == 0)
    rc = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (rc == 0)
    rc = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn (not posix_spawnp): the setting names the program by path.
  if (rc == 0) rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    Children().push_back(pid);
    Last() = LastProgram{pid, false, 0};
    return 33;
  }
  switch (rc) {
    case ENOMEM:
    case EAGAIN: return 0;
    case EACCES:
    case ENOEXEC:
    case EPERM: return 5;
    default: return 2;
  }
}

void ReapFinishedPrograms() {
  auto& kids = Children();
  for (auto it = kids.begin(); it != kids.end();) {
    int status = 0;
    // waitpid returns the pid once the child has ended and 0 while it runs; ECHILD means it is no
    // longer ours to wait for, so it leaves the list. Other errors keep it for the next pass.
    pid_t r = ::waitpid(*it, &status, WNOHANG);
    if (r == *it && *it == Last().pid) {
      Last().ended = true;
      Last().status = status;
    }
    if (r == *it || (r < 0 && errno == ECHILD)) it = kids.erase(it);
    else ++it;
  }
}

bool ProgramsRunning() {
  ReapFinishedPrograms();
  return !Children().empty();
}

ProgramOutcome LastProgramOutcome() {
  ReapFinishedPrograms();
  const LastProgram& last = Last();
  if (last.pid < 0) return {};
  if (!last.ended) {
    // Collected by someone else: it is gone, how it ended is not known.
    const bool ours = std::find(Children().begin(), Children().end(), last.pid) != Children().end();
    // Not ended and no longer listed means another waiter collected it, so None is reported.
    return ours ? ProgramOutcome{ProgramOutcome::Kind::Running, 0} : ProgramOutcome{};
  }
  if (WIFSIGNALED(last.status)) return {ProgramOutcome::Kind::Signalled, WTERMSIG(last.status)};
  // A status that is neither signalled nor exited gives 0.
  return {ProgramOutcome::Kind::Exited, WIFEXITED(last.status) ? WEXITSTATUS(last.status) : 0};
}

}  // namespace tavrel
