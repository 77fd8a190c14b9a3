// inventory on the demo mainframe: every module with what it is, what it
// says of its image, the image that waits for it and its last change, as a
// table, CSV and JSON; a module another program holds makes it incomplete.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

class InventoryCliTest : public DemoFixture {
 protected:
  static std::map<std::string, nlohmann::json> ByPosition(const nlohmann::json& doc) {
    std::map<std::string, nlohmann::json> rows;
    for (const auto& m : doc["modules"]) rows[m["position"]] = m;
    return rows;
  }
};

TEST_F(InventoryCliTest, EveryModuleWithItsStateImageAndLastChange) {
  ASSERT_EQ(Run({"--yes", "update", "-m", "MF/Slot-1"}).status, 0);
  const std::string flash = Flash("MF/Slot-2");
  const CliResult r = Run({"--json", "inventory"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["start_dir"], Demo());
  EXPECT_FALSE(doc["host"].get<std::string>().empty());
  const auto rows = ByPosition(doc);
  ASSERT_EQ(rows.size(), 10u);

  const nlohmann::json& updated = rows.at("MF/Slot-1");
  EXPECT_EQ(updated["mode"], "debug");
  EXPECT_EQ(updated["product"], "XQV4051");
  EXPECT_EQ(updated["model_code"], 0x451);
  EXPECT_EQ(updated["firmware_version"], "2.4");
  EXPECT_EQ(updated["checksum"]["result"], "good");
  EXPECT_EQ(updated["checksum"]["value"].get<std::string>().size(), 4u);
  EXPECT_EQ(updated["image_newer"], false);
  EXPECT_EQ(updated["last_history"]["command"], "update");
  EXPECT_EQ(updated["last_history"]["result"], "complete");
  EXPECT_EQ(updated["last_history"]["checksum"], updated["checksum"]);

  const nlohmann::json& running = rows.at("MF/Slot-3");
  EXPECT_EQ(running["mode"], "application");
  EXPECT_TRUE(running["checksum"].is_null());  // asked only in the debugger
  EXPECT_EQ(running["serial"], "AB01234");
  EXPECT_EQ(running["firmware_version"], "3.1");
  EXPECT_EQ(running["hardware_version"], "1.0");
  EXPECT_EQ(running["image_version"], "3.2");
  EXPECT_EQ(running["image_newer"], true);
  EXPECT_EQ(running["update_action"], "not-in-debug-mode");
  EXPECT_TRUE(running["last_history"].is_null());

  const nlohmann::json& foreign = rows.at("MF/Slot-6");
  EXPECT_TRUE(foreign["product"].is_null());
  EXPECT_TRUE(foreign["manufacturer"].is_null());
  EXPECT_EQ(foreign["manufacturer_id"], 3000);
  EXPECT_EQ(rows.at("MF/Slot-7")["message_based"], false);
  EXPECT_TRUE(rows.at("MF/Slot-7")["mode"].is_null());
  for (const auto& [position, row] : rows)
    EXPECT_FALSE(row["resource_name"].get<std::string>().empty()) << position;
  // A report: nothing written.
  EXPECT_EQ(Flash("MF/Slot-2"), flash);

  const CliResult csv = Run({"inventory", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("host,frame,slot,position,resource_name,", 0), 0u) << csv.out;
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 11);
  EXPECT_NE(csv.out.find(",0,3,MF/Slot-3,"), std::string::npos) << csv.out;

  const CliResult text = Run({"inventory"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("Position      Product   Model  Mode ", 0), 0u) << text.out;
  EXPECT_NE(text.out.find(" update complete\n"), std::string::npos) << text.out;
}

TEST_F(InventoryCliTest, AModuleThatCannotBeAskedLeavesItIncomplete) {
  Fault("MF/Slot-2", {"held-by-other"});
  const CliResult r = Run({"--json", "inventory"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tavrel-cli: MF/Slot-2: in use by another program (message 181"),
            std::string::npos)
      << r.err;
  const auto rows = ByPosition(nlohmann::json::parse(r.out));
  EXPECT_EQ(rows.at("MF/Slot-2")["in_use"], true);
  EXPECT_TRUE(rows.at("MF/Slot-2")["mode"].is_null());
  EXPECT_EQ(rows.at("MF/Slot-2")["update_action"], "in-use");
  EXPECT_EQ(rows.at("MF/Slot-1")["checksum"]["result"], "good");

  const CliResult both = Run({"--json", "inventory", "--csv"});
  EXPECT_EQ(both.status, 2);
}

}  // namespace
}  // namespace tavrel::test
