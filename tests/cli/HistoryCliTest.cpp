// The history file through tavrel-cli: the records the firmware commands
// append on the demo mainframe, a history file that cannot be written, and
// the history command's filters.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>

#include "DemoFixture.h"
#include "platform/ProcessIdentity.h"
#include "platform/UserAndHost.h"

namespace tavrel::test {
namespace {

std::string Sha256Of(const std::string& data) {
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), hash, &length, EVP_sha256(), nullptr);
  static const char* const digits = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += digits[hash[i] >> 4];
    text += digits[hash[i] & 15];
  }
  return text;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class HistoryDemoTest : public DemoFixture {
 protected:
  std::string HistoryPath() const { return StateDir() + "/tavrel/history.jsonl"; }

  // The records that end a module's part; a write's first record (result
  // "writing", written before the erase) is left out unless asked for.
  std::vector<nlohmann::json> Records(bool withWriting = false) const {
    std::vector<nlohmann::json> records;
    std::istringstream lines(ReadFile(HistoryPath()));
    std::string line;
    while (std::getline(lines, line)) {
      nlohmann::json record = nlohmann::json::parse(line);
      if (withWriting || record["result"] != "writing") records.push_back(std::move(record));
    }
    return records;
  }

  void SetHistoryFile(const std::string& path) const {
    std::ofstream(ConfigPath(), std::ios::app) << "history_file = " << path << "\n";
  }
};

TEST_F(HistoryDemoTest, EachCommandAppendsARecordWithTheFilesItUsed) {
  struct Case {
    std::vector<std::string> args;
    const char* command;
    const char* position;
    const char* fileKey;  // "file" (sent) or "archive" (written)
    const char* otherKey;
    const char* path;     // in the demo folder
    const char* before;
    const char* after;
    const char* serialAfter;  // null: none in the record
  };
  const Case cases[] = {
      {{"archive", "-m", "MF/Slot-2", "-f", "ARCHIVE/SLOT2.LOD"}, "archive", "MF/Slot-2",
       "archive", "file", "ARCHIVE/SLOT2.LOD", "1.1", "1.1", nullptr},
      {{"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"}, "load", "MF/Slot-1",
       "file", "archive", "FIRMWARE/XQV4051.LOD", "2.3", "2.4", "B001234"},
      {{"--yes", "load", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4052.LOD"}, "load", "MF/Slot-2",
       "file", "archive", "FIRMWARE/XQV4052.LOD", "1.1", "1.2", "B001235"},
      // Back from the version just loaded to the archived one.
      {{"restore", "-m", "MF/Slot-2", "-f", "ARCHIVE/SLOT2.LOD"}, "restore", "MF/Slot-2", "file",
       "archive", "ARCHIVE/SLOT2.LOD", "1.2", "1.1", "B001235"},
  };
  std::size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.path);
    const CliResult r = Run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<nlohmann::json> records = Records();
    ASSERT_EQ(records.size(), ++expected);
    const nlohmann::json& record = records.back();
    EXPECT_EQ(record["command"], c.command);
    EXPECT_EQ(record["position"], c.position);
    EXPECT_EQ(record["result"], "complete");
    EXPECT_EQ(record["version_before"], c.before);
    EXPECT_EQ(record["version_after"], c.after);
    if (c.serialAfter)
      EXPECT_EQ(record["serial_number_after"], c.serialAfter);
    else
      EXPECT_TRUE(record["serial_number_after"].is_null()) << record.dump();
    EXPECT_EQ(record["messages"], nlohmann::json::array());
    EXPECT_TRUE(record["verify"].is_null());
    EXPECT_TRUE(record[c.otherKey].is_null()) << record.dump();
    const std::string data = ReadFile(InDemo(c.path));
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(record[c.fileKey]["path"],
              std::filesystem::path(InDemo(c.path)).lexically_normal().string());
    EXPECT_EQ(record[c.fileKey]["size"], data.size());
    EXPECT_EQ(record[c.fileKey]["sha256"], Sha256Of(data));
    EXPECT_FALSE(record["user"].get<std::string>().empty());
    EXPECT_EQ(record["time"].get<std::string>().size(), 20u) << record["time"];
    EXPECT_EQ(record["model_code"].is_number(), true);
  }
}

TEST_F(HistoryDemoTest, FailuresAndSkippedModulesAreRecordedWithTheirMessages) {
  ASSERT_EQ(Run({"archive", "-m", "MF/Slot-2", "-f", "ARCHIVE/SLOT2.LOD"}).status, 0);
  // Another module's archive is refused with 153; a module left out is
  // skipped (no terminal, so the question is answered No).
  CliResult r = Run({"restore", "-m", "MF/Slot-1", "-f", "ARCHIVE/SLOT2.LOD"});
  EXPECT_EQ(r.status, 1);
  r = Run({"load", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4052.LOD"});
  EXPECT_EQ(r.status, 1);

  const std::vector<nlohmann::json> records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1]["command"], "restore");
  EXPECT_EQ(records[1]["result"], "failed");
  EXPECT_EQ(records[1]["messages"], nlohmann::json::array({153}));
  EXPECT_EQ(records[1]["version_before"], "2.3");
  EXPECT_EQ(records[2]["result"], "skipped");
  EXPECT_EQ(records[2]["note"], "left out");
  EXPECT_EQ(records[2]["version_after"], records[2]["version_before"]);
}

// A write's first record names the boot and the start of the process that
// wrote it; start-up reads only the records after the place the start
// before got to (kept beside the history file), and still names every
// write that was begun and not ended, until the module is written again.
TEST_F(HistoryDemoTest, StartUpNamesUnendedWritesFromTheRecordsAfterItsLastPlace) {
  ASSERT_EQ(Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"}).status, 0);
  const std::vector<nlohmann::json> records = Records(true);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["result"], "writing");
  EXPECT_EQ(records[0]["boot_id"], CurrentBootId());
  EXPECT_TRUE(records[0]["process_start"].is_number_unsigned()) << records[0];
  EXPECT_FALSE(records[1].contains("boot_id")) << records[1];

  // A run that was killed during the write of MF/Slot-2 left its first
  // record only.
  nlohmann::json cut = records[0];
  cut["position"] = "MF/Slot-2";
  cut["slot"] = 2;
  cut["write_id"] = "1-1-1";
  cut["kept"]["path"] = InDemo("ARCHIVE/B001235-KEPT.LOD");
  auto warnings = [this] { return Run({"list"}).err; };
  EXPECT_EQ(warnings().find("did not end"), std::string::npos);
  std::ofstream(HistoryPath(), std::ios::app) << cut.dump() << "\n";
  for (int start = 0; start < 2; ++start)
    EXPECT_NE(warnings().find("The load of MF/Slot-2 (serial B001234) begun " +
                              cut["time"].get<std::string>() + " did not end"),
              std::string::npos);
  struct stat kept;
  EXPECT_EQ(::stat((HistoryPath() + ".open-writes").c_str(), &kept), 0);

  ASSERT_EQ(Run({"--yes", "load", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4052.LOD"}).status, 0);
  EXPECT_EQ(warnings().find("did not end"), std::string::npos);
}

TEST_F(HistoryDemoTest, SetSerialRecordsTheNewSerialNumberAndNeverTheAccessCode) {
  UseQuickAccessCodes();
  const CliResult r = Run({"--level", "service", "--password-stdin", "set-serial", "-m",
                           "MF/Slot-1", "--serial", "B007777", "--options", "3"},
                          "moonfox\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<nlohmann::json> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["command"], "set-serial");
  EXPECT_EQ(records[0]["serial_number"], "B001234");
  EXPECT_EQ(records[0]["serial_number_after"], "B007777");
  EXPECT_EQ(records[0]["version_after"], "2.3");
  EXPECT_EQ(ReadFile(HistoryPath()).find("moonfox"), std::string::npos);
}

// Where the history file cannot be written, one row per kind of place.
enum class Unwritable { ReadOnlyFolder, FolderInPlaceOfFile, FileInPlaceOfFolder };

class HistoryUnwritableTest : public HistoryDemoTest,
                              public ::testing::WithParamInterface<Unwritable> {
 protected:
  // The history_file setting for the case; empty when it cannot be made.
  std::string Place() const {
    switch (GetParam()) {
      case Unwritable::ReadOnlyFolder: {
        if (::geteuid() == 0) return {};  // root writes into any folder
        const std::string folder = dir_ / "readonly";
        ::mkdir(folder.c_str(), 0555);
        return folder + "/history.jsonl";
      }
      case Unwritable::FolderInPlaceOfFile: {
        const std::string folder = dir_ / "folder.jsonl";
        ::mkdir(folder.c_str(), 0700);
        return folder;
      }
      case Unwritable::FileInPlaceOfFolder: {
        const std::string file = dir_ / "plain";
        std::ofstream(file) << "x";
        return file + "/history.jsonl";
      }
    }
    return {};
  }
};

TEST_P(HistoryUnwritableTest, RefusesTheWriteUnlessToldToGoOnWithoutIt) {
  const std::string path = Place();
  if (path.empty()) GTEST_SKIP() << "root writes into a read-only folder";
  SetHistoryFile(path);
  // Without a record of its start a write would leave no trace of a kill:
  // it does not begin.
  const std::string before = Flash("MF/Slot-1");
  const CliResult refused = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_NE(refused.out.find("MF/Slot-1: the history file could not record the start of the write"),
            std::string::npos)
      << refused.out;
  EXPECT_EQ(Flash("MF/Slot-1"), before);

  // Told so, two modules: the warning is said once for the run.
  const CliResult r = Run({"--yes", "--without-history", "load", "-m", "MF/Slot-1", "-f",
                           "FIRMWARE/XQV4051.LOD", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4052.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "MF/Slot-1: complete\nMF/Slot-2: complete\nLoad of firmware complete.\n");
  EXPECT_EQ(Count(r.err, "Tavrel - Warning: The history file could not be written ("), 1u)
      << r.err;
  EXPECT_NE(r.err.find("); the command goes on without it."), std::string::npos) << r.err;

  ASSERT_EQ(Sim({"power-cycle", Demo()}).status, 0);
  const nlohmann::json lists = ListJson();
  EXPECT_EQ(Entry(lists, "unsupported", "MF/Slot-1")["fw_rev"], "2.4") << lists.dump(1);
  EXPECT_EQ(Entry(lists, "unsupported", "MF/Slot-2")["fw_rev"], "1.2") << lists.dump(1);
}

INSTANTIATE_TEST_SUITE_P(Places, HistoryUnwritableTest,
                         ::testing::Values(Unwritable::ReadOnlyFolder,
                                           Unwritable::FolderInPlaceOfFile,
                                           Unwritable::FileInPlaceOfFolder));

// The history command on a file made here: no VXI system is needed.
class HistoryCommandTest : public CliFixture {
 protected:
  HistoryCommandTest() {
    std::ofstream(ConfigPath()) << "history_file = " << History() << "\n";
  }

  std::string History() const { return dir_ / "history.jsonl"; }

  static std::string Line(const char* time, const char* position, int frame, int slot,
                          const char* serial, const char* serialAfter) {
    nlohmann::json r = {{"time", time},          {"user", "op"},      {"host", "bench"},
                        {"command", "load"},     {"position", position}, {"frame", frame},
                        {"slot", slot},          {"model_code", 1105}, {"product", "XQV4051"},
                        {"serial_number", serial}, {"serial_number_after", serialAfter},
                        {"version_before", "2.3"}, {"version_after", "2.4"}, {"file", nullptr},
                        {"archive", nullptr},    {"result", "complete"}, {"note", nullptr},
                        {"messages", nlohmann::json::array()}, {"verify", nullptr}};
    return r.dump() + "\n";
  }

  void WriteHistory() const {
    std::ofstream out(History());
    out << Line("2026-12-01T08:00:00Z", "MF/Slot-1", 0, 1, "B001234", "B001234")
        << Line("2026-12-01T09:30:00Z", "MF/Slot-3", 0, 3, "B001235", "B009999")
        << "{\"time\": \"2026-12-01T10:00:00Z\", \"command\": \n"  // cut short: skipped
        << Line("2026-12-02T07:15:00Z", "3", 0, 3, "B001300", "B001300")
        << Line("2026-12-03T12:00:00Z", "MF/Slot-1", 0, 1, "B001234", "B001234");
  }

  // The times of the records `history --json ARGS` prints.
  std::vector<std::string> TimesOf(std::vector<std::string> args) const {
    args.insert(args.begin(), {"history", "--json"});
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    std::vector<std::string> times;
    if (!doc.is_object()) return times;
    for (const auto& record : doc["records"]) times.push_back(record["time"]);
    return times;
  }
};

TEST_F(HistoryCommandTest, FiltersPickTheRecordsNewestLast) {
  WriteHistory();
  const std::string t1 = "2026-12-01T08:00:00Z", t2 = "2026-12-01T09:30:00Z",
                    t3 = "2026-12-02T07:15:00Z", t4 = "2026-12-03T12:00:00Z";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> times;
  };
  const Case cases[] = {
      {{}, {t1, t2, t3, t4}},
      {{"-m", "MF/Slot-1"}, {t1, t4}},
      // Slot 3 of the main frame, whether the lists named it so or by its slot
      // alone; a bare slot names only what a system of one frame listed.
      {{"-m", "mf/slot-3"}, {t2, t3}},
      {{"-m", "3"}, {t3}},
      {{"--serial", "b009999"}, {t2}},  // the serial number given by the command
      {{"--serial", "B001234"}, {t1, t4}},
      {{"--since", "2026-12-02"}, {t3, t4}},
      {{"--since", "2026-12-01T09:30"}, {t2, t3, t4}},
      {{"--since", "2026-12-01 09:30:01Z"}, {t3, t4}},
      {{"--limit", "2"}, {t3, t4}},
      {{"--limit", "9"}, {t1, t2, t3, t4}},
      {{"-m", "MF/Slot-1", "--limit", "1"}, {t4}},
      {{"--serial", "B000000"}, {}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    EXPECT_EQ(TimesOf(c.args), c.times);
  }
}

TEST_F(HistoryCommandTest, TableSkipsBadLinesWithAWarning) {
  WriteHistory();
  const CliResult r = Run({"history", "--since", "2026-12-02"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "tavrel-cli: " + History() + ":3: not a history record, skipped\n");
  std::istringstream lines(r.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u) << r.out;
  EXPECT_EQ(rows[0].rfind("Time                  Command  Position", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("2026-12-02T07:15:00Z  load     3 ", 0), 0u) << rows[1];
  EXPECT_NE(rows[2].find("B001234  2.3     2.4    complete"), std::string::npos) << rows[2];
}

// A write is still going on only while the process that began it runs:
// the same boot, the same process id, the same start. Anything else was cut
// short and is shown, and warned of, as interrupted: after a reboot, a
// process id handed out again, a killed process not yet reaped. Records
// from before boot and start were recorded count by their process id, as
// they did, unless they are older than the boot.
TEST_F(HistoryCommandTest, AWriteIsInHandOnlyWhileItsOwnProcessRuns) {
  const std::string host = HostName();
  const std::string boot = CurrentBootId();
  const std::uint64_t start = ProcessStateOf(::getpid()).startTicks.value_or(0);
  const std::string self = std::to_string(::getpid());
  const std::string now = std::to_string(std::time(nullptr));
  const pid_t child = ::fork();  // ends at once and is not reaped: a zombie
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  while (ProcessStateOf(child).running) ::usleep(1000);
  const std::string zombie = std::to_string(child);

  struct Case {
    const char* name;
    std::string writeId;
    std::optional<std::string> boot;
    std::optional<std::uint64_t> start;
    const char* shown;
  };
  const Case cases[] = {
      {"this test's own process", self + "-" + now + "-1", boot, start, "writing"},
      {"its process id, another start", self + "-" + now + "-2", boot, start + 1, "interrupted"},
      {"its process id, another boot", self + "-" + now + "-3", "00000000-0000-4000-8000-000000000000",
       start, "interrupted"},
      {"a killed process not reaped", zombie + "-" + now + "-4", boot, std::nullopt, "interrupted"},
      {"an older record of a live process", self + "-" + now + "-5", std::nullopt, std::nullopt,
       "writing"},
      {"an older record from before the boot", self + "-1000-6", std::nullopt, std::nullopt,
       "interrupted"},
  };
  {
    std::ofstream out(History());
    for (const Case& c : cases) {
      nlohmann::json r = nlohmann::json::parse(Line("2026-12-01T08:00:00Z", "MF/Slot-1", 0, 1,
                                                    "B001234", "B001234"));
      r["host"] = host;
      r["result"] = "writing";
      r["write_id"] = c.writeId;
      r["note"] = c.name;
      if (c.boot) r["boot_id"] = *c.boot;
      if (c.start) r["process_start"] = *c.start;
      out << r.dump() << "\n";
    }
  }
  const CliResult r = Run({"history", "--json"});
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc["records"].size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(doc["records"][i]["result"], cases[i].shown) << cases[i].name;
}

TEST_F(HistoryCommandTest, NoHistoryYetAndWrongFilters) {
  CliResult r = Run({"history"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tavrel-cli: " + History() + ": no history yet\n");

  const std::vector<std::string> wrong[] = {
      {"history", "--since", "2026-02-30"},
      {"history", "--since", "yesterday"},
      {"history", "-m", "Slot-3"},
      {"history", "--limit", "0"},
  };
  for (const auto& args : wrong) {
    r = Run(args);
    EXPECT_EQ(r.status, 2) << args[2] << " " << r.err;
  }
}

}  // namespace
}  // namespace tavrel::test
