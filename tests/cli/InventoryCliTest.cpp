// inventory on the demo mainframe: every module with what it is, what it
// says of its image, the image that waits for it, who signed that, and its
// last change, as a table, CSV and JSON; a module another program holds
// makes it incomplete.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

// Extends the demo fixture with a way to index the inventory's JSON rows by position and to sign
// demo images with jcat-tool before a run.
class InventoryCliTest : public DemoFixture {
 protected:
  // Keys each module row by its "position" string; a later row with the same position would
  // replace an earlier one, so the count of 10 checked later is a count of distinct positions.
  static std::map<std::string, nlohmann::json> ByPosition(const nlohmann::json& doc) {
    std::map<std::string, nlohmann::json> rows;
    for (const auto& m : doc["modules"]) rows[m["position"]] = m;
    return rows;
  }

  // A shell command line (jcat-tool) run in the demo folder; it must succeed.
  void Shell(const std::string& commandLine) const {
    // The cd makes relative paths such as FIRMWARE/... resolve in the demo folder, and 2>&1 folds
    // stderr into the captured output that is shown when the command fails.
    const std::string line = "cd '" + Demo() + "' && " + commandLine + " 2>&1";
    std::FILE* pipe = ::popen(line.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // The loop reads until fread returns 0, so all of the output is kept before pclose waits for
    // the command to end.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      output.append(buffer, got);
    // pclose returns a wait status rather than an exit code, hence WIFEXITED and WEXITSTATUS
    // instead of a plain compare with 0.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << commandLine << "\n" << output << "(jcat-tool: Debian's jcat)";
  }

  // Signs a demo image into FIRMWARE/firmware.jcat with the ed25519 key of
  // a keyring folder (made the first time).
  void Sign(const std::string& image, const std::string& keyring) const {
    // After the cd, $PWD expands to the demo folder, which gives jcat-tool an absolute keyring
    // path; every image signed this way goes into the one FIRMWARE/firmware.jcat.
    Shell("jcat-tool --keyring \"$PWD/" + keyring +
          "\" self-sign --kind ed25519 --basename FIRMWARE/firmware.jcat FIRMWARE/" + image);
  }
};

TEST_F(InventoryCliTest, EveryModuleWithItsStateImageAndLastChange) {
  // Updating Slot-1 first gives it debug mode, a checksum and a history entry for the report to
  // show.
  ASSERT_EQ(Run({"--yes", "update", "-m", "MF/Slot-1"}).status, 0);
  // Slot-2's flash is captured here so the end of the test can show that the inventory wrote
  // nothing.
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
  // The module was just updated, so the waiting image is not newer than the one it runs.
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
  // A newer image waits, but the module runs its application, so the action says it is not in
  // debug mode rather than update.
  EXPECT_EQ(running["update_action"], "not-in-debug-mode");
  EXPECT_TRUE(running["last_history"].is_null());

  // Slot-6 reports only a manufacturer ID of 3000 that has no known name, so product and
  // manufacturer stay null.
  const nlohmann::json& foreign = rows.at("MF/Slot-6");
  EXPECT_TRUE(foreign["product"].is_null());
  EXPECT_TRUE(foreign["manufacturer"].is_null());
  EXPECT_EQ(foreign["manufacturer_id"], 3000);
  // Slot-7 is not message-based, so no mode is reported for it.
  EXPECT_EQ(rows.at("MF/Slot-7")["message_based"], false);
  EXPECT_TRUE(rows.at("MF/Slot-7")["mode"].is_null());
  for (const auto& [position, row] : rows)
    EXPECT_FALSE(row["resource_name"].get<std::string>().empty()) << position;
  // A report: nothing written.
  EXPECT_EQ(Flash("MF/Slot-2"), flash);

  const CliResult csv = Run({"inventory", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // rfind with a start position of 0 is a starts-with test.
  EXPECT_EQ(csv.out.rfind("host,frame,slot,position,resource_name,", 0), 0u) << csv.out;
  // Eleven newlines are the header line plus one line for each of the 10 modules.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 11);
  EXPECT_NE(csv.out.find(",0,3,MF/Slot-3,"), std::string::npos) << csv.out;

  const CliResult text = Run({"inventory"});
  ASSERT_EQ(text.status, 0) << text.err;
  // The text table must begin with its column header.
  EXPECT_EQ(text.out.rfind("Position      Product   Model  Mode ", 0), 0u) << text.out;
  EXPECT_NE(text.out.find(" update complete\n"), std::string::npos) << text.out;
}

// The lab's key is trusted, another key is not; the policy requires a
// trusted signature, so the image it refuses is no update.
TEST_F(InventoryCliTest, SaysWhoSignedTheWaitingImage) {
  // Two images are signed with different keys into the same firmware.jcat; only the lab key's
  // public half is then copied into the trusted keys folder.
  Sign("XQV4051.LOD", "lab-keyring");
  Sign("XQV4052.LOD", "other-keyring");
  std::filesystem::create_directories(InDemo("keys"));
  std::filesystem::copy_file(InDemo("lab-keyring/pki/public.ed25519"), InDemo("keys/lab.ed25519"));
  std::ofstream(InDemo("system.tavrel.conf"))
      << "firmware_signatures = require\ntrusted_keys_dir = " << InDemo("keys") << "\n";
  // An ASSERT failure inside Shell returns only from Shell, so this check is what stops the test
  // when setup failed.
  if (HasFatalFailure()) return;

  const CliResult r = Run({"--json", "inventory"});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["firmware_signatures"], "require");
  const auto rows = ByPosition(doc);
  const struct {
    const char* position;
    const char* state;  // nullptr: no image waits, no signature
    const char* signer;
    const char* action;
  } cases[] = {
      {"MF/Slot-1", "signed", "lab.ed25519", "update"},
      {"MF/Slot-2", "invalid", nullptr, "no-image"},       // refused: its key is not trusted
      {"MF/Slot-3", "not-signed", nullptr, "not-in-debug-mode"},
      {"MF/Slot-5", nullptr, nullptr, "no-image"},         // no image in FIRMWARE
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    const nlohmann::json& row = rows.at(c.position);
    EXPECT_EQ(row["update_action"], c.action);
    // When no image waits, the whole signature object is null, not just its fields.
    if (c.state == nullptr) {
      EXPECT_TRUE(row["image_signature"].is_null()) << row;
      continue;
    }
    EXPECT_EQ(row["image_signature"]["state"], c.state) << row;
    EXPECT_EQ(row["image_signature"]["signer"],
              c.signer != nullptr ? nlohmann::json(c.signer) : nlohmann::json()) << row;
    // A reason is present exactly when there is no signer, which covers both the invalid and the
    // not-signed rows.
    EXPECT_EQ(row["image_signature"]["reason"].is_null(), c.signer != nullptr) << row;
  }

  const CliResult csv = Run({"inventory", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find(",image_newer,image_signature,image_signer,update_action,"),
            std::string::npos) << csv.out;
  // Slot-1's image 2.4 is newer, signed by the trusted lab key, and can be updated.
  EXPECT_NE(csv.out.find(",2.4,true,signed,lab.ed25519,update,"), std::string::npos) << csv.out;
  // Slot-2's image is invalid, so its signer column is empty.
  EXPECT_NE(csv.out.find(",1.2,true,invalid,,no-image,"), std::string::npos) << csv.out;

  const CliResult text = Run({"inventory"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(" Signed by "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(" 2.4        yes    lab.ed25519 "), std::string::npos) << text.out;
}

TEST_F(InventoryCliTest, AModuleThatCannotBeAskedLeavesItIncomplete) {
  // Slot-2 is made to report that another program holds it.
  Fault("MF/Slot-2", {"held-by-other"});
  const CliResult r = Run({"--json", "inventory"});
  // Status 1 marks an incomplete inventory, while the rows that could be asked are still printed.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tavrel-cli: MF/Slot-2: in use by another program (message 181"),
            std::string::npos)
      << r.err;
  const auto rows = ByPosition(nlohmann::json::parse(r.out));
  EXPECT_EQ(rows.at("MF/Slot-2")["in_use"], true);
  EXPECT_TRUE(rows.at("MF/Slot-2")["mode"].is_null());
  EXPECT_EQ(rows.at("MF/Slot-2")["update_action"], "in-use");
  // Other modules are still reported in full.
  EXPECT_EQ(rows.at("MF/Slot-1")["checksum"]["result"], "good");

  const CliResult both = Run({"--json", "inventory", "--csv"});
  // Asking for JSON and CSV together is a usage error with status 2, distinct from the incomplete
  // inventory's 1.
  EXPECT_EQ(both.status, 2);
}

}  // namespace
}  // namespace tavrel::test
