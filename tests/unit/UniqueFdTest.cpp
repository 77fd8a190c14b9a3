/*
 * Checks that UniqueFd owns one file descriptor. A move hands it on and empties the source, and
 * only the last owner closes it. release gives it up without closing it, and close reports whether
 * there was anything to close.
 */
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace tavrel {
namespace {

// fcntl with F_GETFD fails with EBADF only for a descriptor that is not open, so any other outcome
// counts as open.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, TheLastOwnerClosesTheDescriptorExactlyOnce) {
  const int raw = OpenNull();
  ASSERT_GE(raw, 0);
  {
    UniqueFd first(raw);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), raw);
    UniqueFd third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(UniqueFd, ReleaseGivesTheDescriptorUpAndCloseReportsTheOutcome) {
  const int raw = OpenNull();
  ASSERT_GE(raw, 0);
  {
    UniqueFd owner(raw);
    EXPECT_EQ(owner.release(), raw);
    EXPECT_FALSE(owner);
  }
  EXPECT_TRUE(IsOpen(raw));
  UniqueFd owner(raw);
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(owner);
  EXPECT_FALSE(IsOpen(raw));
  UniqueFd empty;
  EXPECT_FALSE(empty.close());
}

}  // namespace
}  // namespace tavrel
