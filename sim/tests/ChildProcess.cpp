/*
 * Starts helper processes for tests with posix_spawn, sending their stdout (and for RunCommand,
 * stderr too) into a pipe. ChildProcess reads it line by line through buffered_. Stop and Wait set
 * pid_ to -1 after reaping, so neither acts twice.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace tavrel::sim::test {
namespace {

pid_t Spawn(const std::vector<std::string>& argv, int& readEnd, bool mergeStderr) {
  int pipeFds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child; the dup2 copies onto descriptors
  // 1 and 2 are not close-on-exec.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  if (mergeStderr) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] must be a path.
  if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // The parent's write end is closed so reads reach end of file once the child exits; readEnd is
  // set even when the spawn failed, and the caller closes it.
  readEnd = pipeFds[0];
  return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) { pid_ = Spawn(argv, out_, false); }

ChildProcess::~ChildProcess() {
  Stop();
  if (out_ >= 0) ::close(out_);
}

bool ChildProcess::WaitForLine(const std::string& prefix, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    for (auto lf = buffered_.find('\n'); lf != std::string::npos; lf = buffered_.find('\n')) {
      const std::string line = buffered_.substr(0, lf);
      // Lines that do not match are dropped; text after the matching line stays buffered for the
      // next call.
      buffered_.erase(0, lf + 1);
      if (line.rfind(prefix, 0) == 0) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[256];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  Wait();
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  // Retries when a signal interrupts waitpid.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunCommand(const std::vector<std::string>& argv, std::string* output) {
  int out = -1;
  const pid_t pid = Spawn(argv, out, true);
  if (pid <= 0) {
    if (out >= 0) ::close(out);
    return -1;
  }
  std::string text;
  char chunk[4096];
  // Reading to end of file before waitpid keeps the child from blocking on a full pipe.
  for (ssize_t n; (n = ::read(out, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  ::close(out);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavrel::sim::test
