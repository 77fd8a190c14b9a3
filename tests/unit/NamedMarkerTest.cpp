/*
 * Checks a named marker that only one process can hold at a time. While one process holds it,
 * another process is refused, and that process can take it once the holder releases it or dies.
 * Each attempt runs in a forked child through InSecondProcess, so it truly comes from another
 * process. The fixture points XDG_RUNTIME_DIR at a fresh temporary folder, so markers and probes
 * live there. The last two tests cover refusals that are not contention: a marker path that is a
 * link, and a folder that is not private, is a file or is missing. Each is reported through
 * Problem, with HeldElsewhere false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/NamedMarker.h"

namespace tavrel {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Runs fn in a forked child, a second process, and returns its exit code.
int InSecondProcess(const std::function<int()>& fn) {
  // Flushing every stream before fork keeps buffered output from being written twice, once by each
  // process.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // The child leaves with _exit, so neither its destructors nor the test framework's exit handling
  // run in it.
  if (pid == 0) ::_exit(fn());
  int status = 0;
  // A failed fork, a wait that does not return this child, or a child that did not exit normally
  // all give -1, which no Outcome value equals.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Values start at 1, so none of them can be mistaken for the -1 of a child that failed.
enum Outcome { kTaken = 1, kHeldElsewhere = 2, kFailed = 3 };

int TryToTake(const char* name) {
  NamedMarker marker(name);
  return marker.Held() ? kTaken : marker.HeldElsewhere() ? kHeldElsewhere : kFailed;
}

class NamedMarkerTest : public testing::Test {
 protected:
  TempDir runtime;
  // Members initialise in declaration order, so runtime exists before its path is put into the
  // variable.
  ScopedEnv env{"XDG_RUNTIME_DIR", runtime.Path().c_str()};
};

TEST_F(NamedMarkerTest, SecondProcessCannotTakeTheInstanceMarkerUntilItIsReleased) {
  NamedMarker first("Tavrelmap");
  ASSERT_TRUE(first.Held());
  EXPECT_EQ(InSecondProcess([] { return TryToTake("Tavrelmap"); }), kHeldElsewhere);
  EXPECT_EQ(InSecondProcess([] { return NamedMarker::IsHeld("Tavrelmap") ? 1 : 0; }), 1);
  EXPECT_TRUE(first.Held());  // the refused attempt did not disturb the holder

  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(InSecondProcess([] { return TryToTake("Tavrelmap"); }), kTaken);
  EXPECT_FALSE(NamedMarker::IsHeld("Tavrelmap"));
}

// The child ends while holding the marker and runs no destructor; the parent must still find the
// marker free and able to be taken.
TEST_F(NamedMarkerTest, AHolderThatDiesReleasesIt) {
  EXPECT_EQ(InSecondProcess([] {
              NamedMarker held("XQV900map");
              ::_exit(held.Held() ? 0 : 1);  // no destructor runs
              return 1;
            }),
            0);
  EXPECT_FALSE(NamedMarker::IsHeld("XQV900map"));
  EXPECT_EQ(TryToTake("XQV900map"), kTaken);
}

// A probe by IsHeld on a free name must not create the marker file in the runtime folder.
TEST_F(NamedMarkerTest, MainframeProbeSeesTheHolderAndLeavesNothingBehind) {
  EXPECT_FALSE(NamedMarker::IsHeld("XQV900map"));
  EXPECT_FALSE(std::filesystem::exists(runtime / "XQV900map"));

  NamedMarker app("XQV900map");
  ASSERT_TRUE(app.Held());
  EXPECT_TRUE(NamedMarker::IsHeld("XQV900map"));
  EXPECT_FALSE(NamedMarker::IsHeld("Tavrelmap"));  // names are independent
  EXPECT_TRUE(app.Held());
}

TEST_F(NamedMarkerTest, MarkerFileIsNotFollowedThroughALink) {
  // The marker path is a link to a missing file; taking the marker must neither follow the link
  // nor create its target.
  std::filesystem::create_symlink(runtime / "elsewhere", runtime / "Tavrelmap");
  NamedMarker marker("Tavrelmap");
  EXPECT_FALSE(marker.Held());
  EXPECT_FALSE(std::filesystem::exists(runtime / "elsewhere"));
  // Refused, and said so: not mistaken for a marker held elsewhere.
  EXPECT_FALSE(marker.HeldElsewhere());
  // Problem must begin with the marker's full path followed by a colon and a space.
  EXPECT_EQ(marker.Problem().rfind(runtime / "Tavrelmap: ", 0), 0u) << marker.Problem();
}

// A folder that cannot hold markers is never used, and the marker says why.
TEST_F(NamedMarkerTest, FolderThatCannotHoldMarkersIsNamed) {
  const std::string folder = runtime.Path();
  const struct {
    const char* name;
    std::function<void()> make;
    std::string problem;
  } cases[] = {
      {"usable", [] {}, ""},
      {"not private", [&] { ::chmod(folder.c_str(), 0770); },
       folder + " is not private (others may write to it)"},
      {"a file", [&] {
         std::filesystem::remove_all(folder);
         std::fclose(std::fopen(folder.c_str(), "w"));
       },
       folder + " is not a folder"},
      {"missing", [&] { std::filesystem::remove_all(folder); },
       folder + ": No such file or directory"},
  };
  // The cases run in order on the same folder, each changing it further. Mode 0770 lets the group
  // write, the file case replaces the folder with a plain file, and the missing case removes that
  // file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    // DirectoryProblem gives the same text that a refused marker later reports through Problem.
    EXPECT_EQ(NamedMarker::DirectoryProblem(), c.problem);
    NamedMarker marker("Tavrelmap");
    EXPECT_EQ(marker.Held(), c.problem.empty());
    EXPECT_FALSE(marker.HeldElsewhere());
    EXPECT_EQ(marker.Problem(), c.problem);
    EXPECT_FALSE(NamedMarker::IsHeld("XQV900map"));
  }
  // The folder was removed by the last case and is made again so that TempDir can remove it.
  std::filesystem::create_directory(folder);  // for the fixture to remove
}

}  // namespace
}  // namespace tavrel
