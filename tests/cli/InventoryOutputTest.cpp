// The inventory's CSV and table: one line per module whatever its names
// hold, every field where its header says.
#include <gtest/gtest.h>

#include "cli/InventoryOutput.h"

namespace tavrel::cli {
namespace {

// A comma or quote forces quoting, with inner quotes doubled; control bytes such as LF, ESC and
// BEL become \xHH escapes without quoting; bytes at or above 0x80 pass through unchanged.
TEST(InventoryOutput, FieldsThatNeedItAreQuotedAndNothingRawReachesTheOutput) {
  const struct {
    std::string text;
    std::string field;
  } cases[] = {
      {"XQV4051", "XQV4051"},
      {"", ""},
      {"Acme, Inc.", "\"Acme, Inc.\""},
      {"6.5\" DMM", "\"6.5\"\" DMM\""},
      {"two\nlines", "two\\x0Alines"},
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(InventoryOutput, CsvHasAHeaderAndOneLinePerModule) {
  Inventory inventory;
  InventoryRow row;
  row.frame = 0;
  row.slot = 3;
  row.position = "MF/Slot-3";
  // The comma makes the field quoted, and the CR and LF become \x0D\x0A, so the row stays on one
  // line.
  row.product = "Odd, product\r\nline";
  // The model code is written in decimal, so 0x453 appears as 1107.
  row.modelCode = 0x453;
  row.mode = "application";
  row.update.action = UpdateAction::NotInDebugMode;
  row.update.imageNewer = true;
  row.imageSignature = ImageSignature{ImageSignature::State::Signed, "CN=Lab, Release", "c.jcat", ""};
  inventory.rows.push_back(row);
  // A default row has empty fields and the no-image action.
  inventory.rows.push_back(InventoryRow{});
  const std::string csv = InventoryCsv(inventory, "lab-vxi-01");
  std::vector<std::string> lines;
  // Splits on LF only; text after the last LF would be dropped, so expecting 3 lines also checks
  // that the CSV ends with a newline.
  for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(csv.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << csv;
  EXPECT_EQ(lines[0].rfind("host,frame,slot,position,", 0), 0u);
  EXPECT_EQ(lines[1].rfind("lab-vxi-01,0,3,MF/Slot-3,", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(",\"Odd, product\\x0D\\x0Aline\",1107,application,false,"),
            std::string::npos)
      << lines[1];
  // The signer holds a comma, so it is quoted.
  EXPECT_NE(lines[1].find(",true,signed,\"CN=Lab, Release\",not-in-debug-mode,,,"),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find(",,,,,no-image,"), std::string::npos) << lines[2];
  // Outside quotes, every line has the header's number of commas.
  auto fields = [](const std::string& line) {
    std::size_t n = 1;
    bool quoted = false;
    for (const char c : line) {
      // Each quote flips the state, so a doubled quote inside a quoted field flips it twice and
      // leaves it unchanged.
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++n;
    }
    return n;
  };
  EXPECT_EQ(fields(lines[1]), fields(lines[0]));
  EXPECT_EQ(fields(lines[2]), fields(lines[0]));
}

}  // namespace
}  // namespace tavrel::cli
