#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "platform/ReplacingFile.h"
#include "platform/StaleTempFiles.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr std::time_t kDay = 24 * 60 * 60;

class StaleTempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "ARCHIVE/below");
  }
  // A file last changed `age` seconds ago.
  std::string Make(const std::string& relative, std::time_t age) {
    const std::string path = dir_ / relative;
    std::ofstream(path) << "S315...";
    const timespec times[2] = {{now_ - age, 0}, {now_ - age, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return path;
  }
  bool There(const std::string& relative) const {
    return fs::symlink_status(dir_ / relative).type() != fs::file_type::not_found;
  }

  TempDir dir_;
  const std::time_t now_ = std::time(nullptr);
};

TEST_F(StaleTempFiles, OnlyOldFilesWithTheProgramsOwnNamesGo) {
  struct Entry {
    const char* path;
    std::time_t age;
    bool goes;
  };
  const Entry entries[] = {
      {"tmp/QZa1B2c3", 2 * kDay, true},
      {"tmp/TIzz9900", kDay + 60, true},
      {"tmp/.TIzz9900.part-Q1w2E3", 2 * kDay, true},
      {"tmp/QZa1B2c4", kDay - 600, false},  // a run may still be writing it
      {"tmp/QZa1B2c", 2 * kDay, false},
      {"tmp/QZa1B2c3d", 2 * kDay, false},
      {"tmp/qza1B2c3", 2 * kDay, false},
      {"tmp/QZa1-2c3", 2 * kDay, false},
      {"tmp/notes.txt", 2 * kDay, false},
      {"ARCHIVE/.X.LOD.part-Ab12Cd", 2 * kDay, true},
      {"ARCHIVE/.X.LOD.part-Ab12C", 2 * kDay, false},
      {"ARCHIVE/X.LOD.part-Ab12Cd", 2 * kDay, false},
      {"ARCHIVE/.X.LOD.part-Ab12Ce", 60, false},
      {"ARCHIVE/QZa1B2c3", 2 * kDay, false},  // personalised images live in tmp only
      {"ARCHIVE/X.LOD", 2 * kDay, false},
      // Images kept for a restore, and archives of a module whose checksum
      // was bad: the user's, however old.
      {"ARCHIVE/B001234-Ab12Cd.LOD", 2 * kDay, false},
      {"ARCHIVE/X-CHECKSUM-ERROR-Ab12Cd.LOD", 2 * kDay, false},
      {"ARCHIVE/below/.X.LOD.part-Ab12Cd", 2 * kDay, false},  // not below the folders
  };
  for (const Entry& e : entries) Make(e.path, e.age);
  // Links and folders with such names are not ours to judge.
  fs::create_symlink(dir_ / "ARCHIVE/X.LOD", dir_ / "tmp/QZlink12");
  const timespec old[2] = {{now_ - 2 * kDay, 0}, {now_ - 2 * kDay, 0}};
  ::utimensat(AT_FDCWD, (dir_ / "tmp/QZlink12").c_str(), old, AT_SYMLINK_NOFOLLOW);
  fs::create_directories(dir_ / "tmp/QZdir1234");
  fs::create_directories(dir_ / "tmp/QZdir123");

  const std::size_t removed = RemoveStaleTempFiles(dir_ / "tmp", {dir_ / "ARCHIVE", dir_ / "missing"}, now_);
  std::size_t going = 0;
  for (const Entry& e : entries) {
    EXPECT_EQ(There(e.path), !e.goes) << e.path;
    going += e.goes ? 1 : 0;
  }
  EXPECT_EQ(removed, going);
  EXPECT_TRUE(There("tmp/QZlink12"));
  EXPECT_TRUE(There("tmp/QZdir123"));
}

TEST_F(StaleTempFiles, ANewPartFileTakesOnlyTheOldPartsOfItsOwnTarget) {
  Make("ARCHIVE/.X.LOD.part-Ab12Cd", 2 * kDay);
  Make("ARCHIVE/.Y.LOD.part-Ab12Cd", 2 * kDay);
  Make("ARCHIVE/.X.LOD.part-Ab12Ce", 60);
  ReplacingFile file;
  ASSERT_TRUE(file.Begin(dir_ / "ARCHIVE/X.LOD"));
  EXPECT_FALSE(There("ARCHIVE/.X.LOD.part-Ab12Cd"));
  EXPECT_TRUE(There("ARCHIVE/.Y.LOD.part-Ab12Cd"));
  EXPECT_TRUE(There("ARCHIVE/.X.LOD.part-Ab12Ce"));
  EXPECT_TRUE(fs::exists(file.TemporaryPath()));
}

// A part file's name fits in a folder entry whatever the target's name:
// a long one is cut, between characters, and its stale parts still go.
TEST_F(StaleTempFiles, APartFileOfTheLongestNameIsShortened) {
  struct Case {
    std::string name;
    std::string prefix;
  } cases[] = {
      {"X.LOD", ".X.LOD.part-"},
      {std::string(242, 'A'), "." + std::string(242, 'A') + ".part-"},
      {std::string(255, 'A'), "." + std::string(242, 'A') + ".part-"},
      // "é" is two bytes; the cut falls inside the one at bytes 241..242.
      {std::string(241, 'A') + "\xC3\xA9" + "BBBBBBBBBB", "." + std::string(241, 'A') + ".part-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PartPrefixOf("ARCHIVE/" + c.name), c.prefix) << c.name.size();
    EXPECT_LE(c.prefix.size() + 6, 255u);
  }
  const std::string longest = std::string(251, 'L') + ".LOD";
  Make("ARCHIVE/" + PartPrefixOf(longest) + "Ab12Cd", 2 * kDay);
  ReplacingFile file;
  ASSERT_TRUE(file.Begin(dir_ / ("ARCHIVE/" + longest)));
  EXPECT_FALSE(There("ARCHIVE/" + PartPrefixOf(longest) + "Ab12Cd"));
  ASSERT_TRUE(file.Stream() != nullptr && file.Finish() && file.Commit());
  EXPECT_TRUE(There("ARCHIVE/" + longest));
}

// A name the program chose itself is never taken from a file another
// program made under it meanwhile: the commit fails, theirs stays, ours goes.
TEST_F(StaleTempFiles, ANewFileNeverReplacesOneMadeSince) {
  for (const bool madeSince : {false, true}) {
    SCOPED_TRACE(madeSince);
    const std::string target = dir_ / (madeSince ? "ARCHIVE/TAKEN.LOD" : "ARCHIVE/FREE.LOD");
    ReplacingFile file;
    ASSERT_TRUE(file.Begin(target));
    ASSERT_TRUE(file.Stream() != nullptr && std::fputs("ours", file.Stream()) >= 0 && file.Finish());
    if (madeSince) std::ofstream(target) << "theirs";
    errno = 0;
    EXPECT_EQ(file.CommitNew(), !madeSince);
    std::ifstream in(target);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, madeSince ? "theirs" : "ours");
    if (madeSince) {
      EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_FALSE(fs::exists(file.TemporaryPath()));
  }
}

}  // namespace
}  // namespace tavrel
