// The printed lists: the GUI's lines cut into columns, nothing lost or
// shifted, whatever kind of line.
#include <gtest/gtest.h>

#include "cli/ListOutput.h"
#include "values/MakerId.h"

namespace tavrel::cli {
namespace {

// Three values ORed into separate bit ranges. 1234 is below 1 << 22, so the low field does not
// reach the others.
constexpr std::uint32_t kSerial = (1u << 27) | (31u << 22) | 1234u;  // B001234

// Four devices, one of them at slot -1, give one supported and two unsupported lines. The JSON
// test below shows the lists made with true report multi_frame as true.
InstrumentLines SampleLines() {
  std::vector<ListedDevice> devices(4);
  devices[0].slot = -1;  // the slot-0 controller: not listed
  // Aggregate initialisation by position. The expected columns below show this device as
  // Exp-1/Slot-3, serial B001234, firmware 2.3 and new revision 2.4.
  devices[1] = {3, 1, static_cast<std::uint16_t>(MAKER_VXI_ID), true, "XQV4051", true, true,
                2, 3, kSerial, true, 2, 4};
  devices[2] = {7, 0, 3001, true, "RELAY", false, false};  // register-based, with a record
  devices[3] = {6, 0, 3000, false, "", true, false};       // no record
  return BuildInstrumentLines(devices, true);
}

TEST(ListOutput, ColumnsOfEachKindOfLine) {
  const InstrumentLines lines = SampleLines();
  ASSERT_EQ(lines.supported.size(), 1u);
  ASSERT_EQ(lines.unsupported.size(), 2u);
  // LineColumns splits a line at its tabs.
  EXPECT_EQ(LineColumns(lines.supported[0].text),
            (std::vector<std::string>{"Vandelorn", "XQV4051", "Exp-1/Slot-3",
                                      "B001234", "2.3", "2.4"}));
  EXPECT_EQ(LineColumns(lines.unsupported[0].text),
            (std::vector<std::string>{"******", "RELAY", "MF/Slot-7"}));
  EXPECT_EQ(LineColumns(lines.unsupported[1].text),
            (std::vector<std::string>{"******", "************", "MF/Slot-6", "********", "*.*",
                                      "*.*"}));
  // Two adjacent tabs yield an empty column, so the columns after it keep their places.
  EXPECT_EQ(LineColumns("A\t\tC"), (std::vector<std::string>{"A", "", "C"}));
}

TEST(ListOutput, JsonHasEveryColumnTheLineAndTheDevice) {
  const nlohmann::json json = ListsAsJson(SampleLines());
  EXPECT_EQ(json["multi_frame"], true);
  EXPECT_EQ(json["heading"], "Manufacturer\tProduct\tFrame/Slot\tSerial #\tFW Rev\tNew Rev");
  const auto& module = json["supported"][0];
  EXPECT_EQ(module["device"], 1);
  EXPECT_EQ(module["position"], "Exp-1/Slot-3");
  EXPECT_EQ(module["new_rev"], "2.4");
  // The JSON keeps the exact tab-separated line next to the parsed fields.
  EXPECT_EQ(module["line"], SampleLines().supported[0].text);
  const auto& relay = json["unsupported"][0];
  EXPECT_EQ(relay["device"], 2);
  EXPECT_EQ(relay["product"], "RELAY");
  // The relay's line has only three columns, and the ones it lacks become null.
  EXPECT_TRUE(relay["serial"].is_null());
  EXPECT_TRUE(relay["new_rev"].is_null());
  // The window's asterisks stand for values it does not know: null here.
  const auto& unknown = json["unsupported"][1];
  for (const char* key : {"manufacturer", "product", "serial", "fw_rev", "new_rev"})
    EXPECT_TRUE(unknown[key].is_null()) << key << ": " << unknown[key];
  EXPECT_EQ(unknown["position"], "MF/Slot-6");
  EXPECT_EQ(unknown["line"], SampleLines().unsupported[1].text);
}

// Each column is padded to its widest cell, heading included, plus two blanks. Product's widest
// cell is twelve asterisks, so that column is 14 wide, and "Manufacturer" (12) also gives 14. A
// short line such as the relay's ends right after its last cell, with no trailing blanks.
TEST(ListOutput, TextTablesAlignUnderTheirTitles) {
  const std::string text = ListsAsText(SampleLines());
  // rfind(..., 0) == 0 tests that the text starts with the two titles and the first row.
  EXPECT_EQ(text.rfind("Modules Supported for firmware loading\n"
                       "Device  Manufacturer  Product       Frame/Slot    Serial #  FW Rev  New Rev\n"
                       "1       Vandelorn     XQV4051       Exp-1/Slot-3  ",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\nModules not supported for firmware loading\n"
                      "Device  Manufacturer  Product       Frame/Slot    Serial #  FW Rev  New Rev\n"
                      "2       ******        RELAY         MF/Slot-7\n"
                      "3       ******        ************  MF/Slot-6     ********  *.*     *.*\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace tavrel::cli
