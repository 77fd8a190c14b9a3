/*
 * Starts tavrel-cli or another program as a child process with posix_spawn, in a chosen working
 * directory and with the test's variables laid over the inherited environment, then collects its
 * output and exit status. RunCliSignalledWhen connects stdin, stdout and stderr to pipes. It
 * writes all the input first, then drains both output pipes with poll until each reaches end of
 * file, optionally sending a signal once a condition holds. RunCliOnTerminal puts all three
 * streams on a pseudo-terminal and types replies as prompts appear. Both finish with Wait, which
 * turns a death by signal into 128 plus the signal number.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pty.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace tavrel::test {

namespace {

// Owns both ends of a pipe. O_CLOEXEC keeps the child from holding extra copies, which would stop
// the reader from ever seeing end of file. A failed pipe2 leaves both ends at -1, and closing an
// end a second time does nothing.
class Pipe {
 public:
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseRead() { Close(0); }
  void CloseWrite() { Close(1); }

 private:
  void Close(int i) {
    if (fds_[i] >= 0) ::close(fds_[i]);
    fds_[i] = -1;
  }
  int fds_[2];
};

// Merges the inherited environment with run.env, and run.env wins when both have the same name.
// Entries without '=' are dropped, and the map sorts the result by name.
std::vector<std::string> Environment(const CliRun& run) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : run.env) vars[name] = value;
  std::vector<std::string> list;
  for (const auto& [name, value] : vars) list.push_back(name + "=" + value);
  return list;
}

// The pointers point into texts, so texts must outlive them and stay unchanged; the final null
// ends the array, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

pid_t Spawn(const CliRun& run, posix_spawn_file_actions_t& actions) {
  // addchdir_np is a glibc extension that makes the child change directory before exec.
  if (!run.directory.empty())
    ::posix_spawn_file_actions_addchdir_np(&actions, run.directory.c_str());
  std::vector<std::string> argv = {run.program.empty() ? CliProgram() : run.program};
  argv.insert(argv.end(), run.args.begin(), run.args.end());
  std::vector<std::string> envp = Environment(run);
  auto argvP = Pointers(argv);
  auto envpP = Pointers(envp);
  pid_t pid = -1;
  // posix_spawn takes a path and does not look the name up in PATH, so the program must be given
  // as a path, as CliProgram gives it.
  const int spawned = ::posix_spawn(&pid, argvP[0], &actions, nullptr, argvP.data(), envpP.data());
  return spawned == 0 ? pid : -1;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string CliProgram() { return TAVREL_CLI_PROGRAM; }

std::string SimProgram() { return TAVREL_SIM_PROGRAM; }

CliResult RunCli(const CliRun& run) { return RunCliSignalledWhen(run, nullptr, 0); }

CliResult RunCliSignalledWhen(const CliRun& run, const std::function<bool()>& ready, int signal) {
  CliResult result;
  Pipe in, out, err;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in.Read(), 0);
  ::posix_spawn_file_actions_adddup2(&actions, out.Write(), 1);
  ::posix_spawn_file_actions_adddup2(&actions, err.Write(), 2);
  const pid_t pid = Spawn(run, actions);
  ::posix_spawn_file_actions_destroy(&actions);
  // The parent's copies of the child's ends are closed now. Otherwise the output pipes would never
  // reach end of file, and the child would never see the end of its input.
  in.CloseRead();
  out.CloseWrite();
  err.CloseWrite();
  if (pid < 0) {
    result.err = "spawn failed";
    return result;
  }

  // A child that stops reading must not block us: SIGPIPE is ignored while
  // the input is written.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  // All input is written and stdin is closed before any output is read.
  std::size_t written = 0;
  while (written < run.input.size()) {
    const ssize_t n = ::write(in.Write(), run.input.data() + written, run.input.size() - written);
    // A write that fails, for instance with EPIPE once the child has closed stdin, ends the
    // writing without any error being reported.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  in.CloseWrite();
  ::sigaction(SIGPIPE, &old, nullptr);

  pollfd fds[2] = {{out.Read(), POLLIN, 0}, {err.Read(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  // With no condition the signal counts as already sent, so the poll below waits without a
  // timeout.
  bool signalled = ready == nullptr;
  while (open > 0) {
    // While a signal is due, look at the condition every few milliseconds.
    if (!signalled && ready()) {
      ::kill(pid, signal);
      signalled = true;
    }
    // A 5 ms timeout while the signal is pending lets ready() be checked again even when the child
    // prints nothing.
    const int polled = ::poll(fds, 2, signalled ? -1 : 5);
    if (polled < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // The exit status is collected only after both output streams have closed.
  result.status = Wait(pid);
  return result;
}

CliResult RunCliOnTerminal(const CliRun& run, const std::vector<TerminalReply>& replies) {
  CliResult result;
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    result.err = "no pseudo-terminal";
    return result;
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd < 3; ++fd) ::posix_spawn_file_actions_adddup2(&actions, slave, fd);
  const pid_t pid = Spawn(run, actions);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  if (pid < 0) {
    ::close(master);
    result.err = "spawn failed";
    return result;
  }

  // Read until the child closes the terminal; reply to each prompt once it
  // is on screen (typing earlier would echo before echo is turned off).
  std::size_t next = 0;
  std::size_t searchFrom = 0;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // Thirty seconds without any output counts as a hang.
    const int ready = ::poll(&fd, 1, 30000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ::kill(pid, SIGKILL);  // a hung program must not hang the test
      break;
    }
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO: the last holder of the terminal is gone
    result.out.append(buffer, static_cast<std::size_t>(n));
    if (next < replies.size()) {
      // Prompts are matched in order, each searched from just past the previous match, so a prompt
      // already answered is not matched again. At most one reply is typed per read.
      const std::size_t at = result.out.find(replies[next].prompt, searchFrom);
      if (at != std::string::npos) {
        searchFrom = at + replies[next].prompt.size();
        // The reply ends with CR, the character the Return key sends on a terminal.
        const std::string typed = replies[next].reply + "\r";
        if (::write(master, typed.data(), typed.size()) < 0) break;
        ++next;
      }
    }
  }
  ::close(master);
  result.status = Wait(pid);
  return result;
}

}  // namespace tavrel::test
