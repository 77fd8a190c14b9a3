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

}  // namespace
}  // namespace tavrel
