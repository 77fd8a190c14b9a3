/*
 * Checks how a name is matched, one path part at a time, against files whose names may differ only
 * in letter case, and how JoinPath joins two parts with one separator.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/PathLookup.h"

namespace tavrel {
namespace {

using test::TempDir;

TEST(ResolveCaseInsensitive, ExactNameFirstThenAnyCase) {
  TempDir dir;
  std::filesystem::create_directories(dir / "FIRMWARE");
  std::filesystem::create_directories(dir / "Archive");
  dir.Write("FIRMWARE/DSO.LOD", "");
  dir.Write("TAVREL.DAT", "");
  dir.Write("Both.lod", "");
  dir.Write("both.LOD", "");
  struct Case {
    const char* relative;
    std::string expected;
  };
  // An exact name wins over folded matches. Among several folded matches the smaller wins:
  // "Both.lod" sorts before "both.LOD" because 'B' comes before 'b'. From the first part with no
  // match on, the name stays as given.
  const Case cases[] = {
      {"tavrel.dat", dir / "TAVREL.DAT"},
      {"TAVREL.DAT", dir / "TAVREL.DAT"},
      {"firmware/dso.lod", dir / "FIRMWARE/DSO.LOD"},
      {"ARCHIVE", dir / "Archive"},
      {"both.LOD", dir / "both.LOD"},   // exact
      {"BOTH.LOD", dir / "Both.lod"},   // the smaller of two folded matches
      {"firmware/new.lod", dir / "FIRMWARE/new.lod"},  // missing: rest kept
      {"none/x.lod", dir / "none/x.lod"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveCaseInsensitive(dir.Path(), c.relative), c.expected);
}

TEST(ResolveCaseInsensitive, AbsoluteAndCurrentDirectoryNames) {
  TempDir dir;
  dir.Write("TAVREL.DAT", "");
  // An absolute name ignores the base. With an empty base, a relative name is matched in the
  // current directory and comes back relative.
  EXPECT_EQ(ResolveCaseInsensitive("", dir / "tavrel.dat"), dir / "TAVREL.DAT");
  EXPECT_EQ(ResolveCaseInsensitive("/ignored", dir / "tavrel.dat"), dir / "TAVREL.DAT");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  EXPECT_EQ(ResolveCaseInsensitive("", "tavrel.dat"), "TAVREL.DAT");
  std::filesystem::current_path(previous);
}

TEST(JoinPath, OneSeparator) {
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  EXPECT_EQ(JoinPath("a/", "b"), "a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
}

}  // namespace
}  // namespace tavrel
