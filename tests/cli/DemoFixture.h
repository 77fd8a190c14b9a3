// tavrel-cli on a fresh copy of the demo mainframe: the demo folder is the
// start directory and the simulator's mainframe, with its own settings.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "CliFixture.h"

namespace tavrel::test {

class DemoFixture : public CliFixture {
 protected:
  DemoFixture() {
    workDir_ = Demo();
    configPath_ = Demo() + "/tavrel.conf";
    extraEnv_ = {{"TAVREL_SIM_DIR", Demo()}};
  }

  void SetUp() override {
    // The demo folder is made here: run from the folder above it.
    auto outside = [this](std::vector<std::string> args) {
      CliRun run = RunOf(std::move(args));
      run.program = SimProgram();
      run.directory = dir_.Path();
      return RunCli(run);
    };
    if (outside({"init", "--help"}).out.find("--demo") == std::string::npos)
      GTEST_SKIP() << "this tavrel-sim cannot write the demo mainframe";
    const CliResult made = outside({"init", Demo(), "--demo"});
    ASSERT_EQ(made.status, 0) << made.err;
  }

  std::string Demo() const { return dir_ / "demo"; }
  std::string InDemo(const std::string& relative) const { return Demo() + "/" + relative; }

  CliResult Sim(std::vector<std::string> args) const {
    CliRun run = RunOf(std::move(args));
    run.program = SimProgram();
    return RunCli(run);
  }

  // `list --json`, parsed.
  nlohmann::json ListJson() const {
    const CliResult r = Run({"--json", "list"});
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
  }

  // The entry of a list ("supported" or "unsupported") at a position;
  // null when that list does not hold it.
  static nlohmann::json Entry(const nlohmann::json& lists, const char* list,
                              const std::string& position) {
    for (const auto& entry : lists[list])
      if (entry["position"] == position) return entry;
    return nullptr;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

}  // namespace tavrel::test
