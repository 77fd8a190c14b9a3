// One fresh demo mainframe in a folder of its own, with its own temporary
// folder and marker folder, so that many of them can run tavrel-cli at
// once. Nothing here asserts: the callers decide what a result means.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "lodfile/ArchiveDigest.h"

namespace tavrel::test {

class FaultWorld {
 public:
  using Strings = std::vector<std::string>;

  // Makes folder/demo (the start directory and the mainframe), folder/tmp
  // (TMPDIR) and folder/run (the marker folder). Made() tells whether it
  // worked.
  explicit FaultWorld(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_ + "/tmp");
    ::mkdir((folder_ + "/run").c_str(), 0700);
    made_ = Sim({"init", Demo(), "--demo"}).status == 0;
  }

  // A copy of another world's demo as it is now, at less cost than a new
  // one; the settings name the copy's own folders.
  FaultWorld(std::string folder, const FaultWorld& from) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_ + "/tmp");
    ::mkdir((folder_ + "/run").c_str(), 0700);
    std::error_code ec;
    std::filesystem::copy(from.Demo(), Demo(), std::filesystem::copy_options::recursive, ec);
    std::string settings = Read(InDemo("tavrel.conf"));
    for (std::size_t at = settings.find(from.Demo()); at != std::string::npos;
         at = settings.find(from.Demo(), at + Demo().size()))
      settings.replace(at, from.Demo().size(), Demo());
    Write(InDemo("tavrel.conf"), settings);
    made_ = !ec && from.Made();
  }

  bool Made() const { return made_; }
  std::string Demo() const { return folder_ + "/demo"; }
  std::string InDemo(const std::string& relative) const { return Demo() + "/" + relative; }
  std::string Temp() const { return folder_ + "/tmp"; }

  CliRun CliOf(Strings args, std::string input = {}) const {
    CliRun run;
    run.args = std::move(args);
    run.input = std::move(input);
    run.directory = Demo();
    run.env = {{"TAVREL_SIM_DIR", Demo()},
               {"TAVREL_CONFIG", InDemo("tavrel.conf")},
               {"XDG_RUNTIME_DIR", folder_ + "/run"},
               {"TMPDIR", Temp()},
               {"XDG_STATE_HOME", folder_ + "/state"}};
    return run;
  }
  CliResult Cli(Strings args, std::string input = {}) const {
    return RunCli(CliOf(std::move(args), std::move(input)));
  }
  CliResult Sim(Strings args) const {
    CliRun run;
    run.program = SimProgram();
    run.args = std::move(args);
    run.directory = folder_;
    return RunCli(run);
  }
  bool Fault(Strings kind, const std::string& position = "MF/Slot-1") const {
    Strings args{"fault", Demo(), position};
    args.insert(args.end(), kind.begin(), kind.end());
    return Sim(args).status == 0;
  }
  bool ClearFaults(const std::string& position = "MF/Slot-1") const {
    return Sim({"clear-faults", Demo(), position}).status == 0;
  }

  std::string Flash() const { return Read(InDemo("frame0-slot1.flash")); }
  // The files of a folder but the catalog of the archives' digests.
  Strings Names(const std::string& folder) const {
    Strings names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().filename() != kArchiveCatalogName) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  std::string folder_;
  bool made_ = false;
};

}  // namespace tavrel::test
