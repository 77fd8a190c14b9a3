// A helper process for a test (tavrel-sim holding a lock, a second VISA
// client): started with posix_spawn, its stdout read through a pipe, and
// stopped and reaped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tavrel::sim::test {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Reads stdout until a line starting with `prefix` arrives (true), or the
  // process ends or `milliseconds` pass (false).
  bool WaitForLine(const std::string& prefix, int milliseconds);
  // Stops it with SIGTERM and reaps it.
  void Stop();
  // Waits for it to end; its exit status, or -1.
  int Wait();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffered_;
};

// Runs a command to its end; its exit status, and stdout and stderr together.
int RunCommand(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace tavrel::sim::test
