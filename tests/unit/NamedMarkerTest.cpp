#include <gtest/gtest.h>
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
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

enum Outcome { kTaken = 1, kHeldElsewhere = 2, kFailed = 3 };

int TryToTake(const char* name) {
  NamedMarker marker(name);
  return marker.Held() ? kTaken : marker.HeldElsewhere() ? kHeldElsewhere : kFailed;
}

class NamedMarkerTest : public testing::Test {
 protected:
  TempDir runtime;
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
  std::filesystem::create_symlink(runtime / "elsewhere", runtime / "Tavrelmap");
  NamedMarker marker("Tavrelmap");
  EXPECT_FALSE(marker.Held());
  EXPECT_FALSE(std::filesystem::exists(runtime / "elsewhere"));
}

}  // namespace
}  // namespace tavrel
