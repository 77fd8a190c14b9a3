/*
 * Tests the temporary-file helpers. GetTempDirectory picks a folder from TMPDIR, TMP and TEMP in
 * that order, falling back to /tmp. TempFile creates a uniquely named file with a prefix in a
 * given folder, gives a descriptor and a stdio stream on it, and removes the file when destroyed
 * unless Keep was called. The stream stays tied to the created file even after its name is
 * replaced or unlinked.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/TempFiles.h"

namespace tavrel {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Reads the stream from its start: rewind moves back to the beginning, and the loop ends when
// fread gives 0.
std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string out;
  char buf[64];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GetTempDirectory, TmpdirThenTmpThenTempThenSlashTmp) {
  struct Case {
    const char* tmpdir;
    const char* tmp;
    const char* temp;
    const char* expected;
  };
  // An empty value is skipped like an unset one, so the third row has TMPDIR and TMP empty and
  // falls through to TEMP.
  const Case cases[] = {
      {"/t/dir", "/t/tmp", "/t/temp", "/t/dir"},
      {nullptr, "/t/tmp", "/t/temp", "/t/tmp"},
      {"", "", "/t/temp", "/t/temp"},
      {nullptr, nullptr, nullptr, "/tmp"},  // /tmp exists here
  };
  for (const auto& c : cases) {
    ScopedEnv a("TMPDIR", c.tmpdir), b("TMP", c.tmp), d("TEMP", c.temp);
    EXPECT_EQ(GetTempDirectory(), c.expected);
    char buffer[1024];
    // The buffer form returns the length without the terminating null: 6 for "/t/dir".
    EXPECT_EQ(GetTempDirectory(buffer, sizeof buffer), std::strlen(c.expected));
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(GetTempDirectory, BufferTooSmallGivesNothing) {
  ScopedEnv a("TMPDIR", "/a/long/temporary/folder");
  char small[8] = "keep";
  // "/a/long/temporary/folder" needs 25 bytes with its null, more than the 8 given, so the call
  // returns 0 and leaves the buffer as it was.
  EXPECT_EQ(GetTempDirectory(small, sizeof small), 0u);
  EXPECT_STREQ(small, "keep");
}

TEST(TempFile, MadeWithThePrefixPrivateUniqueAndCloseOnExec) {
  TempDir dir;
  TempFile a, b;
  ASSERT_TRUE(a.Create(dir.Path(), "TAV"));
  ASSERT_TRUE(b.Create(dir.Path(), "TAV"));
  const std::filesystem::path pa(a.Path());
  EXPECT_EQ(pa.parent_path(), std::filesystem::path(dir.Path()));
  // rfind with position 0 can only match at the start, so this checks that the file name begins
  // with the prefix.
  EXPECT_EQ(pa.filename().string().rfind("TAV", 0), 0u) << pa;
  EXPECT_NE(a.Path(), b.Path());
  struct stat st;
  ASSERT_EQ(::fstat(a.Descriptor(), &st), 0);
  // Only the owner may read and write: the permission bits are 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(::fcntl(a.Descriptor(), F_GETFD) & FD_CLOEXEC);
}

TEST(TempFile, WorksThroughItsDescriptorNeverThroughItsName) {
  TempDir dir;
  TempFile t;
  ASSERT_TRUE(t.Create(dir.Path(), "TAV"));
  std::FILE* f = t.Stream("w+b");
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  std::fflush(f);

  // Someone puts another file under the name: our data stays in our file.
  const std::string name = t.Path();
  const std::string intruder = dir.Write("intruder", "other");
  // rename puts a different file under the name, yet writes through the stream still reach the
  // original file, which no longer has that name.
  ASSERT_EQ(std::rename(intruder.c_str(), name.c_str()), 0);
  std::fputs("def", f);
  EXPECT_EQ(ReadAll(f), "abcdef");
  EXPECT_EQ(ReadFile(name), "other");

  // Even with no name at all the file stays usable.
  ASSERT_EQ(::unlink(name.c_str()), 0);
  std::fputs("ghi", f);
  EXPECT_EQ(ReadAll(f), "abcdefghi");
}

TEST(TempFile, DeletedWhenDestroyedUnlessKept) {
  TempDir dir;
  std::string deleted, kept;
  {
    TempFile a, b;
    ASSERT_TRUE(a.Create(dir.Path(), "DEL"));
    ASSERT_TRUE(b.Create(dir.Path(), "KEP"));
    deleted = a.Path();
    kept = b.Path();
    b.Keep();
    EXPECT_TRUE(std::filesystem::exists(deleted));
  }
  EXPECT_FALSE(std::filesystem::exists(deleted));
  EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST(TempFile, MissingFolderFails) {
  TempDir dir;
  TempFile t;
  // A folder that does not exist makes Create fail and leaves the object with no descriptor and no
  // stream.
  EXPECT_FALSE(t.Create(dir / "missing", "TAV"));
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(t.Stream("wb"), nullptr);
}

}  // namespace
}  // namespace tavrel
