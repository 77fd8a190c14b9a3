// A line break in a file name does not break the history table: the record
// stays on its line, the break shown as \n.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "CliFixture.h"

namespace tavrel::test {
namespace {

TEST_F(CliFixture, HistoryTableShowsControlCharactersOfFileNamesEscaped) {
  const std::string history = dir_ / "history.jsonl";
  std::ofstream(ConfigPath()) << "history_file = " << history << "\n";
  const nlohmann::json record = {
      {"time", "2026-12-01T08:00:00Z"}, {"user", "op"}, {"host", "bench"}, {"command", "archive"},
      {"position", "MF/Slot-1"}, {"frame", 0}, {"slot", 1}, {"model_code", 1105},
      {"product", "XQV4051"}, {"serial_number", "B001234"}, {"serial_number_after", nullptr},
      {"version_before", "2.3"}, {"version_after", nullptr}, {"file", nullptr},
      {"archive", {{"path", "/a/ONE\nTWO\t\x01.LOD"}, {"size", 10}, {"sha256", nullptr}}},
      {"result", "complete"}, {"note", nullptr}, {"messages", nlohmann::json::array()},
      {"verify", nullptr}};
  std::ofstream(history) << record.dump() << "\n";

  const CliResult r = Run({"history"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
  EXPECT_NE(r.out.find("  /a/ONE\\nTWO\\t\\x01.LOD\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tavrel::test
