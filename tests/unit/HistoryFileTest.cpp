// The history file: where it lies, how lines are appended, and how a file
// with damaged lines reads back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <sstream>

#include "ScopedEnv.h"
#include "app/OpenHistoryWrites.h"
#include "app/StartupWarnings.h"
#include "TempDir.h"
#include "history/HistoryLog.h"
#include "history/HistoryRecord.h"
#include "platform/FileDigest.h"
#include "platform/HistoryFile.h"
#include "platform/ProcessIdentity.h"
#include "platform/UserAndHost.h"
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

// A write is still in hand only while the process that began it runs: the
// same boot, the same process id, the same start; a zombie, a later boot or
// a later process with the id does not count. Records from before boot and
// start were recorded count as before, unless they precede the boot.
TEST(HistoryWriteInHand, TellsTheRunThatBeganTheWriteByBootAndStart) {
  const std::string host = HostName();
  const std::string boot = CurrentBootId();
  ASSERT_FALSE(boot.empty());
  const auto start = OwnStartTicks();
  ASSERT_TRUE(start);
  const std::string pid = std::to_string(::getpid());
  const std::string now = std::to_string(std::time(nullptr));

  // A child that ended and was not reaped yet: its id is there, a zombie.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  while (ProcessStateOf(child).running) ::usleep(1000);
  const std::string zombie = std::to_string(child);
  const auto zombieStart = ProcessStateOf(child).startTicks;

  struct Case {
    const char* name;
    HistoryWriter writer;
    bool inHand;
  };
  const Case cases[] = {
      {"this run", {host, pid + "-" + now + "-1", boot, start}, true},
      {"this run, as ThisHistoryWriter names it", ThisHistoryWriter(host, pid + "-" + now + "-2"), true},
      {"another host", {host + "x", pid + "-" + now + "-1", boot, start}, false},
      {"another boot", {host, pid + "-" + now + "-1", "0f0e0d0c-0000-4000-8000-000000000000", start}, false},
      {"the id of a later process", {host, pid + "-" + now + "-1", boot, *start + 1}, false},
      {"a zombie", {host, zombie + "-" + now + "-1", boot, zombieStart}, false},
      {"an older record of this run", {host, pid + "-" + now + "-1", "", std::nullopt}, true},
      {"an older record from before the boot", {host, pid + "-1000-1", "", std::nullopt}, false},
      {"an older record of a zombie", {host, zombie + "-" + now + "-1", "", std::nullopt}, false},
      {"no process id", {host, "x-" + now + "-1", boot, start}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryWriteInHand(c.writer), c.inHand) << c.name;
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(HistoryWriteInHand({host, zombie + "-" + now + "-1", boot, zombieStart}));
}

// The open writes that start-up warns of come from the records after the
// place the last start got to, on top of what it found before: the same
// as a whole read, whatever was appended, replaced or cut short between
// two starts.
TEST(OpenHistoryWrites, GoOnFromWhereTheLastStartStopped) {
  test::TempDir dir;
  const std::string path = dir / "history.jsonl";
  auto record = [](const char* position, const char* result, const char* id) {
    HistoryRecord r;
    r.time = "2026-12-13T05:20:31Z";
    r.host = "bench";
    r.command = "load";
    r.position = position;
    r.result = result;
    r.writeId = id;
    r.kept = HistoryFileUse{std::string("/ar/") + id + ".LOD", std::nullopt, std::nullopt};
    return HistoryLine(r) + "\n";
  };
  auto append = [&path](const std::string& text) { std::ofstream(path, std::ios::app) << text; };
  // The write ids of the open writes, by the kept files they name.
  auto open = [&path] {
    std::string ids;
    for (const std::string& line : OpenHistoryWrites(path)) {
      const std::string kept = ParseHistoryLine(line)->kept->path;  // "/ar/ID.LOD"
      ids += (ids.empty() ? "" : " ") + kept.substr(4, kept.size() - 8);
    }
    return ids;
  };

  EXPECT_EQ(open(), "");  // no history yet
  append(record("MF/Slot-1", "writing", "w1") + record("MF/Slot-2", "writing", "w2") +
         record("MF/Slot-1", "complete", "w1"));
  EXPECT_EQ(open(), "w2");
  struct stat kept;
  ASSERT_EQ(::stat(OpenWritesPath(path).c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0777, 0600u);

  // Killed during a write: its first record is all there is of it.
  append(record("MF/Slot-3", "writing", "w3"));
  EXPECT_EQ(open(), "w2 w3");
  // What lies before the place is not read again: a record changed there
  // in place changes nothing.
  {
    std::stringstream whole;
    whole << std::ifstream(path, std::ios::binary).rdbuf();
    std::string text = whole.str();
    // The end record of w1 made to end another write: read again, w1 would
    // be open.
    const std::string ended = "\"write_id\":\"w1\"";
    const std::size_t w1 = text.find(ended, text.find(ended) + 1);
    ASSERT_NE(w1, std::string::npos);
    text.replace(w1, ended.size(), "\"write_id\":\"w9\"");
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << text;
  }
  EXPECT_EQ(open(), "w2 w3");

  // A later write of MF/Slot-2 completed; a last line cut short by a crash
  // counts, and counts once when its end comes after all.
  const std::string cut = record("MF/Slot-4", "writing", "w4");
  append(record("MF/Slot-2", "writing", "w5") + record("MF/Slot-2", "complete", "w5") +
         cut.substr(0, cut.size() - 1));
  EXPECT_EQ(open(), "w3 w4");
  append("\n");
  EXPECT_EQ(open(), "w3 w4");

  // Another file at the path (rotated, replaced, cut short): read whole.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  append(record("Exp-1/Slot-2", "writing", "w6"));
  EXPECT_EQ(open(), "w6");
  std::ofstream(path, std::ios::trunc) << record("MF/Slot-5", "writing", "w7");
  EXPECT_EQ(open(), "w7");

  // What was kept is no reason to trust it over the file: a damaged one is
  // read as none.
  std::ofstream(OpenWritesPath(path), std::ios::trunc) << "{\"format\":1,\"offset\":";
  EXPECT_EQ(open(), "w7");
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
