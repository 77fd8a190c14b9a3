// list on the demo mainframe: the window's lines, each with its device
// index, as text and as JSON.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "DemoFixture.h"
#include "ScopedEnv.h"
#include "ScriptedPort.h"
#include "app/TavrelApp.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "engine/InstrumentLists.h"

namespace tavrel::test {
namespace {

// The current directory for a scope.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& dir) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) != nullptr) previous_ = buffer;
    EXPECT_EQ(::chdir(dir.c_str()), 0) << dir;
  }
  ~ScopedCurrentDirectory() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) ADD_FAILURE() << previous_;
  }

 private:
  std::string previous_;
};

class DemoListTest : public DemoFixture {
 protected:
  // The lines the window shows, from the same start-up run in this process.
  InstrumentLines WindowLines() {
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const auto& [name, value] : Environment())
      env.push_back(std::make_unique<ScopedEnv>(name.c_str(), value.c_str()));
    ScopedCurrentDirectory start(Demo());
    ScriptedPort port;
    CTavrelApp app;
    InstrumentLines lines;
    EXPECT_TRUE(app.InitInstance()) << port.Transcript();
    lines = BuildInstrumentLines(g_DevArray, g_DataBase);
    app.ExitInstance();
    return lines;
  }
};

TEST_F(DemoListTest, JsonHoldsTheWindowsLinesWithTheirDevices) {
  const nlohmann::json lists = ListJson();
  const InstrumentLines window = WindowLines();
  EXPECT_EQ(lists["multi_frame"], true);
  for (const auto& [name, expected] :
       {std::pair{"supported", &window.supported}, std::pair{"unsupported", &window.unsupported}}) {
    ASSERT_EQ(lists[name].size(), expected->size()) << name;
    for (std::size_t i = 0; i < expected->size(); ++i) {
      EXPECT_EQ(lists[name][i]["line"], (*expected)[i].text) << name << " " << i;
      EXPECT_EQ(lists[name][i]["device"], (*expected)[i].deviceIndex) << name << " " << i;
    }
  }
  // Modules in their debugger above, the others below.
  for (const char* position : {"MF/Slot-1", "MF/Slot-2", "MF/Slot-4", "MF/Slot-5", "Exp-1/Slot-2"})
    EXPECT_FALSE(Entry(lists, "supported", position).is_null()) << position;
  for (const char* position : {"MF/Slot-3", "MF/Slot-6", "MF/Slot-7", "Exp-1/Slot-1", "Exp-1/Slot-3"})
    EXPECT_FALSE(Entry(lists, "unsupported", position).is_null()) << position;
  const nlohmann::json digitizer = Entry(lists, "supported", "MF/Slot-1");
  EXPECT_EQ(digitizer["manufacturer"], "Vandelorn");
  EXPECT_EQ(digitizer["product"], "XQV4051");
  EXPECT_EQ(digitizer["serial"], "B001234");
  EXPECT_EQ(digitizer["new_rev"], "2.4");
  EXPECT_EQ(digitizer["model_code"], 0x451);
  EXPECT_EQ(digitizer["mode"], "debug");
  EXPECT_FALSE(digitizer["resource_name"].get<std::string>().empty());
  EXPECT_EQ(Entry(lists, "unsupported", "MF/Slot-3")["mode"], "application");
  // Another maker's module without a database record: what the window
  // shows as asterisks is null.
  const nlohmann::json other = Entry(lists, "unsupported", "MF/Slot-6");
  EXPECT_TRUE(other["manufacturer"].is_null()) << other;
  EXPECT_TRUE(other["product"].is_null()) << other;
  EXPECT_TRUE(other["serial"].is_null()) << other;
  EXPECT_TRUE(other["fw_rev"].is_null()) << other;
  EXPECT_EQ(other["model_code"], 0x210);
  // A register-based module has no debugger and no application to run.
  EXPECT_TRUE(Entry(lists, "unsupported", "MF/Slot-7")["mode"].is_null());
}

TEST_F(DemoListTest, TextShowsBothListsUnderTheirTitles) {
  const CliResult r = Run({"list"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t upper = r.out.find("Modules Supported for firmware loading\n"
                                       "Device  Manufacturer  Product       Frame/Slot");
  const std::size_t lower = r.out.find("\nModules not supported for firmware loading\n");
  ASSERT_NE(upper, std::string::npos) << r.out;
  ASSERT_NE(lower, std::string::npos) << r.out;
  const std::size_t digitizer = r.out.find("Vandelorn     XQV4051       MF/Slot-1     B001234   2.3     2.4\n");
  EXPECT_GT(digitizer, upper) << r.out;
  EXPECT_LT(digitizer, lower) << r.out;
  EXPECT_GT(r.out.find("MF/Slot-3"), lower) << r.out;
}

// A scan that finds a module's firmware file broken says which module it
// was describing, at start-up and in the rescan after a good load alike.
TEST_F(DemoListTest, AnErrorWhileAModuleIsDescribedNamesIt) {
  std::string image = ReadFile(InDemo("FIRMWARE/XQV4052.LOD"));
  image.replace(image.find('\n') + 1, 0, "GARBAGE LINE\n");
  std::ofstream(InDemo("FIRMWARE/XQV4052.LOD"), std::ios::binary | std::ios::trunc) << image;
  const std::string said = "MF/Slot-2: Tavrel - Error [184]: ";
  const CliResult list = Run({"list"});
  EXPECT_NE(list.err.find(said), std::string::npos) << list.err;
  const CliResult load = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"});
  EXPECT_EQ(load.status, 0) << load.err;
  const std::size_t rescan = load.err.find("until the write completes");
  ASSERT_NE(rescan, std::string::npos) << load.err;
  EXPECT_NE(load.err.find(said, rescan), std::string::npos) << load.err;
}

}  // namespace
}  // namespace tavrel::test
