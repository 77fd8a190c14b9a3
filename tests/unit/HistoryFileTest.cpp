// The history file: where it lies, how lines are appended, and how a file
// with damaged lines reads back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "ScopedEnv.h"
#include "app/StartupWarnings.h"
#include "TempDir.h"
#include "operations/HistoryLog.h"
#include "operations/HistoryRecord.h"
#include "platform/FileDigest.h"
#include "platform/HistoryFile.h"
#include "platform/Settings.h"

namespace tavrel {
namespace {

TEST(HistoryFilePath, SettingThenStateHomeThenHome) {
  struct Case {
    const char* setting;
    const char* stateHome;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/var/log/h.jsonl", "/state", "/home/op", "/var/log/h.jsonl"},
      {"", "/state", "/home/op", "/state/tavrel/history.jsonl"},
      {"", "relative", "/home/op", "/home/op/.local/state/tavrel/history.jsonl"},
      {"", "", "/home/op", "/home/op/.local/state/tavrel/history.jsonl"},
  };
  for (const Case& c : cases) {
    test::ScopedEnv state("XDG_STATE_HOME", c.stateHome);
    test::ScopedEnv home("HOME", c.home);
    Settings settings;
    settings.historyFile = c.setting;
    EXPECT_EQ(HistoryFilePath(settings), c.expected) << c.setting << " " << c.stateHome;
  }
}

TEST(AppendHistoryLine, MakesTheFoldersAndAppendsWholeLines) {
  test::TempDir dir;
  const std::string path = dir / "a/b/history.jsonl";
  std::string error;
  ASSERT_TRUE(AppendHistoryLine(path, "{\"n\":1}", error)) << error;
  ASSERT_TRUE(AppendHistoryLine(path, "{\"n\":2}", error)) << error;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "{\"n\":1}\n{\"n\":2}\n");
  struct stat st;
  ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A folder where the file should be.
  EXPECT_FALSE(AppendHistoryLine(dir / "a", "{}", error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

// A disk that fills up in the middle of a record: the part written goes
// again, so the next record starts on a line of its own. (A file-size limit
// in a child process stands in for the full disk.)
TEST(AppendHistoryLine, AShortWriteLeavesNoHalfLine) {
  test::TempDir dir;
  const std::string path = dir / "history.jsonl";
  std::string error;
  ASSERT_TRUE(AppendHistoryLine(path, "{\"n\":1}", error)) << error;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{12, 12};  // room for 4 of the next record's bytes
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string childError;
    const bool written = AppendHistoryLine(path, "{\"n\":2,\"long\":true}", childError);
    ::_exit(!written && childError.find("only part") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was not reported short";
  ASSERT_TRUE(AppendHistoryLine(path, "{\"n\":3}", error)) << error;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "{\"n\":1}\n{\"n\":3}\n");
}

// Only a regular file takes records: a link is not followed (a root run would
// append to whatever it names), a FIFO does not hold the run up.
TEST(AppendHistoryLine, RefusesWhatIsNotARegularFile) {
  test::TempDir dir;
  const std::string target = dir / "elsewhere";
  std::ofstream(target) << "keep\n";
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link.jsonl").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo.jsonl").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* said;
  };
  for (const Case& c : {Case{"link.jsonl", "a symbolic link"}, Case{"fifo.jsonl", "not a regular file"}}) {
    std::string error;
    EXPECT_FALSE(AppendHistoryLine(dir / c.name, "{}", error)) << c.name;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  std::ifstream in(target);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "keep\n");
}

TEST(HistoryRecord, ReadsBackWhatIsWrittenAndSkipsWhatIsNoRecord) {
  HistoryRecord r;
  r.time = "2026-12-13T05:20:31Z";
  r.user = "op";
  r.host = "bench";
  r.command = "archive-load";
  r.position = "Exp-1/Slot-2";
  r.frame = 1;
  r.slot = 2;
  r.modelCode = 1107;
  r.product = "XQV4053";
  r.serialNumber = "B001700";
  r.serialNumberAfter = "B001700";
  r.versionBefore = "3.1";
  r.versionAfter = "3.2";
  r.file = HistoryFileUse{"/fw/XQV4053.LOD", 1234, std::string(64, 'a')};
  r.archive = HistoryFileUse{"/ar/\xff.LOD", std::nullopt, std::nullopt};  // not UTF-8
  r.result = "failed";
  r.note = "load failed, restore from /ar/X.LOD";
  r.messages = {168, 153};
  r.verify = VerifyResult{false, 131072, VerifyDifference{0x04020036u, 0x17, 0xFF}};
  r.checksum = ChecksumReading{ChecksumResult::Bad, "5F27"};

  const std::string line = HistoryLine(r);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.rfind("{\"time\":\"2026-12-13T05:20:31Z\",\"user\":\"op\"", 0), 0u) << line;
  EXPECT_NE(line.find("\"verify\":{\"result\":\"failed\",\"bytes\":131072,\"first_difference\":"
                      "{\"address\":\"0x04020036\",\"wrote\":\"17\",\"read\":\"FF\"}}"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find("\"checksum\":{\"result\":\"bad\",\"value\":\"5F27\"}"), std::string::npos)
      << line;

  test::TempDir dir;
  const std::string path = dir / "history.jsonl";
  std::ofstream(path) << line << "\n\n[1,2]\n{\"time\":\"x\"}\n" << line << "\n{\"time\":";
  const HistoryReading reading = ReadHistoryFile(path);
  EXPECT_TRUE(reading.error.empty());
  EXPECT_EQ(reading.badLines, (std::vector<std::size_t>{3, 4, 6}));
  ASSERT_EQ(reading.records.size(), 2u);
  const HistoryRecord& back = reading.records[1];
  EXPECT_EQ(back.position, "Exp-1/Slot-2");
  EXPECT_EQ(back.frame, 1);
  EXPECT_EQ(back.modelCode, 1107);
  EXPECT_EQ(back.versionAfter, "3.2");
  ASSERT_TRUE(back.file && back.file->size && back.file->sha256);
  EXPECT_EQ(*back.file->size, 1234u);
  ASSERT_TRUE(back.archive);
  EXPECT_FALSE(back.archive->size);
  EXPECT_EQ(back.messages, (std::vector<unsigned>{168, 153}));
  ASSERT_TRUE(back.verify && back.verify->firstDifference);
  EXPECT_EQ(back.verify->firstDifference->address, 0x04020036u);
  EXPECT_EQ(back.verify->firstDifference->read, 0xFF);
  ASSERT_TRUE(back.checksum);
  EXPECT_EQ(back.checksum->result, ChecksumResult::Bad);
  EXPECT_EQ(back.checksum->value, "5F27");
  // A module that was not asked has none.
  r.checksum.reset();
  EXPECT_NE(HistoryLine(r).find("\"checksum\":null"), std::string::npos);
  EXPECT_FALSE(ParseHistoryLine(HistoryLine(r))->checksum);

  EXPECT_TRUE(ReadHistoryFile(dir / "none").missing);
}

// A write leaves a record as it begins and one at its end: read back, only
// the end shows, and a beginning without its end is an interrupted write
// with the file to restore from, warned of at start until a later write of
// the module completed. Records written before writes had two still read.
TEST(HistoryRecord, AWriteWithoutItsEndIsInterruptedUntilTheModuleIsWrittenAgain) {
  struct Line {
    const char* position;
    const char* result;
    const char* writeId;  // "": a record of an older version
    const char* kept;
  };
  const Line lines[] = {
      {"MF/Slot-1", "complete", "", nullptr},
      {"MF/Slot-1", "writing", "w1", "/ar/K1.LOD"},
      {"MF/Slot-1", "complete", "w1", nullptr},
      {"MF/Slot-2", "writing", "w2", "/ar/K2.LOD"},  // never ended
      {"MF/Slot-1", "writing", "w3", "/ar/K3.LOD"},  // never ended, but ...
      {"MF/Slot-1", "writing", "w4", "/ar/K4.LOD"},
      {"MF/Slot-1", "complete", "w4", nullptr},      // ... the module was written again
      {"MF/Slot-2", "failed", "w5", "/ar/K5.LOD"},   // a failed write without its beginning
  };
  test::TempDir dir;
  const std::string path = dir / "history.jsonl";
  {
    std::ofstream out(path);
    for (const Line& l : lines) {
      HistoryRecord r;
      r.time = "2026-12-13T05:20:31Z";
      r.host = "bench";
      r.command = "load";
      r.position = l.position;
      r.result = l.result;
      r.writeId = l.writeId;
      if (l.kept) r.kept = HistoryFileUse{l.kept, std::nullopt, std::nullopt};
      out << HistoryLine(r) << "\n";
    }
  }
  const HistoryReading reading = ReadHistoryFile(path);
  std::vector<std::string> shown;
  for (const HistoryRecord& r : reading.records)
    shown.push_back(r.position + " " + r.result + (r.kept ? " " + r.kept->path : ""));
  EXPECT_EQ(shown, (std::vector<std::string>{"MF/Slot-1 complete", "MF/Slot-1 complete",
                                             "MF/Slot-2 interrupted /ar/K2.LOD",
                                             "MF/Slot-1 interrupted /ar/K3.LOD", "MF/Slot-1 complete",
                                             "MF/Slot-2 failed /ar/K5.LOD"}));
  const std::string warning = InterruptedWritesWarning(path);
  EXPECT_NE(warning.find("The load of MF/Slot-2"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Restore it from /ar/K2.LOD"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("K3"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("MF/Slot-1"), std::string::npos) << warning;
  EXPECT_EQ(InterruptedWritesWarning(dir / "none"), "");
}

TEST(DigestFile, SizeAndSha256) {
  test::TempDir dir;
  const std::string path = dir / "abc";
  std::ofstream(path) << "abc";
  const auto digest = DigestFile(path);
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->size, 3u);
  EXPECT_EQ(digest->sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_FALSE(DigestFile(dir / "none"));
}

}  // namespace
}  // namespace tavrel
