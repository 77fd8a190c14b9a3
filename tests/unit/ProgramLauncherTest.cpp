#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "TempDir.h"
#include "platform/ProgramLauncher.h"

namespace tavrel {
namespace {

using test::TempDir;

// Opens the write end of fifo once a reader has it open; -1 if none comes
// within a few seconds.
int OpenWhenRead(const std::string& fifo) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

TEST(StartProgramHidden, FailuresAreAtMost31AndNotTheOutOfMemoryValue) {
  TempDir dir;
  const std::string notExecutable = dir.Write("resman", "#!/bin/sh\n");
  ::chmod(notExecutable.c_str(), 0644);
  for (const std::string& command :
       {std::string("/nonexistent/resman +T"), notExecutable + " +T", std::string("   ")}) {
    const int result = StartProgramHidden(command);
    EXPECT_LE(result, 31) << command;
    EXPECT_NE(result, 0) << command;
  }
}

TEST(StartProgramHidden, StartsWithItsArgumentsWithoutShellAndDoesNotWait) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // cat blocks on the FIFO until we write to it, so a launcher that waited
  // for the program would never come back. Through a shell, the redirection
  // would make the file "out" before cat even started.
  const int result = StartProgramHidden("/bin/cat " + fifo + " >" + (dir / "out"));
  EXPECT_GT(result, 31);

  const int fd = OpenWhenRead(fifo);  // cat has opened the FIFO it was given
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  ASSERT_EQ(::write(fd, "x\n", 2), 2);
  ::close(fd);
  ReapFinishedPrograms();
}

// How the last program started ended: its exit status or signal, or that
// it still runs.
TEST(StartProgramHidden, OutcomeOfTheLastProgram) {
  TempDir dir;
  const std::string fifo = dir / "hold";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string script;
    ProgramOutcome::Kind kind;
    int value;
  } cases[] = {
      {"exit 0", "exit 0\n", ProgramOutcome::Kind::Exited, 0},
      {"exit 3", "exit 3\n", ProgramOutcome::Kind::Exited, 3},
      {"killed", "kill -9 $$\n", ProgramOutcome::Kind::Signalled, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = dir.Write("prog", "#!/bin/sh\n" + c.script);
    ::chmod(script.c_str(), 0700);
    ASSERT_GT(StartProgramHidden(script), 31);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (LastProgramOutcome().kind == ProgramOutcome::Kind::Running &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const ProgramOutcome outcome = LastProgramOutcome();
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.value, c.value);
  }
  // Running until the fifo gets a writer.
  const std::string waiter = dir.Write("wait", "#!/bin/sh\nread x < " + fifo + "\n");
  ::chmod(waiter.c_str(), 0700);
  ASSERT_GT(StartProgramHidden(waiter), 31);
  EXPECT_EQ(LastProgramOutcome().kind, ProgramOutcome::Kind::Running);
  const int fd = OpenWhenRead(fifo);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "x\n", 2), 2);
  ::close(fd);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ProgramsRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(LastProgramOutcome().kind, ProgramOutcome::Kind::Exited);
}

}  // namespace
}  // namespace tavrel
