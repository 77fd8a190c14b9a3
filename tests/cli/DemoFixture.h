// tavrel-cli on a fresh copy of the demo mainframe: the demo folder is the
// start directory and the simulator's mainframe, with its own settings.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "lodfile/ArchiveDigest.h"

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
    initSaid_ = made.out;
  }

  std::string Demo() const { return dir_ / "demo"; }
  // What `tavrel-sim init --demo` printed.
  const std::string& InitSaid() const { return initSaid_; }
  std::string InDemo(const std::string& relative) const { return Demo() + "/" + relative; }

  CliResult Sim(std::vector<std::string> args) const {
    CliRun run = RunOf(std::move(args));
    run.program = SimProgram();
    return RunCli(run);
  }

  // The flash file of the module at a position ("MF/Slot-1", "Exp-1/Slot-3").
  std::string Flash(const std::string& position) const {
    const bool expansion = position.rfind("Exp-1/", 0) == 0;
    const std::string slot = position.substr(position.rfind('-') + 1);
    return ReadFile(InDemo(std::string("frame") + (expansion ? "1" : "0") + "-slot" + slot + ".flash"));
  }

  // The names in the demo's archive folder, sorted, but the catalog of the
  // archives' digests.
  std::vector<std::string> ArchiveFolder() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(InDemo("ARCHIVE")))
      if (e.path().filename() != kArchiveCatalogName) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // `tavrel-sim fault DEMO POSITION KIND...`, which must succeed.
  void Fault(const std::string& position, std::vector<std::string> kind) const {
    std::vector<std::string> args{"fault", Demo(), position};
    args.insert(args.end(), kind.begin(), kind.end());
    ASSERT_EQ(Sim(args).status, 0);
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

  // A .LOD text with bytes of its image's parameter block changed: the
  // first S3 record, which holds the block's start, gets them at offset
  // from its address, and its checksum anew.
  static std::string WithBlockBytes(std::string lod, std::size_t offset,
                                    const std::vector<std::uint8_t>& bytes) {
    const std::size_t at = lod.find("\nS3") + 1;
    const std::size_t end = lod.find_first_of("\r\n", at);
    std::string record = lod.substr(at, end - at);
    auto byte = [&record](std::size_t i) {
      return static_cast<unsigned>(std::stoul(record.substr(2 + 2 * i, 2), nullptr, 16));
    };
    char hex[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
      record.replace(2 + 2 * (5 + offset + i), 2, hex);  // after the count and 4 address bytes
    }
    unsigned sum = 0;
    const std::size_t count = byte(0);
    for (std::size_t i = 0; i < count; ++i) sum += byte(i);
    std::snprintf(hex, sizeof hex, "%02X", ~sum & 0xFFu);
    record.replace(2 + 2 * count, 2, hex);
    return lod.replace(at, end - at, record);
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string initSaid_;
};

}  // namespace tavrel::test
