/*
 * Checks that OpenRegularFile opens only regular files, following links, and can report the reason
 * for a failure through an optional FileOpenError. Also checks that IsRegularOrMissing accepts a
 * missing path, and that IsSameFile compares existing files by identity and other paths by their
 * normalised spelling.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/FileIdentity.h"
#include "platform/RegularFile.h"

namespace tavrel {
namespace {

using test::TempDir;

TEST(OpenRegularFile, ReadsARegularFileThroughALink) {
  TempDir dir;
  const std::string path = dir.Write("image.lod", "S0030000FC\n");
  ASSERT_EQ(::symlink(path.c_str(), (dir / "link.lod").c_str()), 0);
  for (const std::string& name : {path, dir / "link.lod"}) {
    // The error starts as CannotOpen, so the check for None shows that a successful open
    // overwrites it.
    FileOpenError error = FileOpenError::CannotOpen;
    UniqueFile file = OpenRegularFile(name, &error);
    ASSERT_TRUE(file) << name;
    EXPECT_EQ(error, FileOpenError::None);
    char text[32] = {};
    // The read asks for 32 bytes, so getting 11 (ten characters and the LF) shows that the whole
    // file was read.
    EXPECT_EQ(std::fread(text, 1, sizeof text, file.get()), 11u);
    EXPECT_STREQ(text, "S0030000FC\n");
    // Plain blocking reads, and no descriptor left to a program it starts.
    const int flags = ::fcntl(::fileno(file.get()), F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(::fileno(file.get()), F_GETFD) & FD_CLOEXEC, 0);
  }
}

// A FIFO without a writer must not make the open wait: the test would hang.
TEST(OpenRegularFile, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.lod").c_str()), 0);
  // The five kinds are a FIFO, two character devices, a directory, and a link whose target is a
  // device. The link is judged by its target, so it is refused too.
  const std::string kinds[] = {fifo, "/dev/zero", "/dev/null", dir.Path(), dir / "zero.lod"};
  for (const std::string& path : kinds) {
    // The error starts as None, so NotRegular must come from the call.
    FileOpenError error = FileOpenError::None;
    EXPECT_FALSE(OpenRegularFile(path, &error)) << path;
    EXPECT_EQ(error, FileOpenError::NotRegular) << path;
    EXPECT_FALSE(IsRegularOrMissing(path)) << path;
  }
}

TEST(OpenRegularFile, TellsAMissingOrUnreadableFileApart) {
  TempDir dir;
  FileOpenError error = FileOpenError::None;
  EXPECT_FALSE(OpenRegularFile(dir / "missing.lod", &error));
  EXPECT_EQ(error, FileOpenError::CannotOpen);
  // errno is left as the failed open set it, so a caller can still describe the failure.
  EXPECT_EQ(errno, ENOENT);
  // Unlike the FIFO and device cases, a path that does not exist counts as acceptable here.
  EXPECT_TRUE(IsRegularOrMissing(dir / "missing.lod"));
  EXPECT_TRUE(IsRegularOrMissing(dir.Write("there.lod", "x")));

  // A link to nothing fails as CannotOpen, not NotRegular, because there is no target to classify.
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling.lod").c_str()), 0);
  EXPECT_FALSE(OpenRegularFile(dir / "dangling.lod", &error));
  EXPECT_EQ(error, FileOpenError::CannotOpen);
  EXPECT_FALSE(OpenRegularFile(dir / "missing.lod"));  // the reason is optional
}

TEST(IsSameFile, ByIdentityWhenBothExistElseByNormalisedPath) {
  TempDir dir;
  const std::string hex = dir.Write("FIRMWARE.HEX", "S3");
  const std::string other = dir.Write("OTHER.HEX", "S3");
  ASSERT_EQ(::symlink(hex.c_str(), (dir / "soft.lod").c_str()), 0);
  ASSERT_EQ(::link(hex.c_str(), (dir / "hard.lod").c_str()), 0);
  ::mkdir((dir / "sub").c_str(), 0700);
  // The path is relative to the current directory, so this case compares a relative spelling and
  // an absolute spelling of one file.
  const std::string relative = std::filesystem::relative(hex).string();
  struct Case {
    std::string a, b;
    bool same;
  };
  // new.lod does not exist, so it is matched by normalised path alone: "./sub/../new.lod"
  // collapses to the same name. A missing file never matches an existing one.
  const Case cases[] = {
      {hex, hex, true},
      {hex, dir / "soft.lod", true},
      {dir / "hard.lod", hex, true},
      {hex, dir / "sub/../FIRMWARE.HEX", true},
      {relative, hex, true},
      {hex, other, false},
      {dir / "new.lod", hex, false},
      {dir / "new.lod", dir / "./sub/../new.lod", true},
      {dir / "new.lod", dir / "new2.lod", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace tavrel
