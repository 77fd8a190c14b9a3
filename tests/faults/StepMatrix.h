// The fault matrix's common ground: the commands as a user runs them, what
// a clean run of each does, and fresh demo mainframes for many cases at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "CliFixture.h"
#include "FaultWorld.h"

namespace tavrel::test {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

struct Command {
  const char* name;
  Strings args;
  bool sends;              // a run that completes leaves the module holding what it sent
  const char* archive;     // the archive the command writes, or nullptr
};

inline const Command kCommands[] = {
    {"load", {"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"}, true, nullptr},
    {"archive", {"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/A.LOD"}, false, "A.LOD"},
    {"restore", {"--yes", "restore", "-m", "MF/Slot-1", "-f", "ARCHIVE/NEW.LOD"}, true, nullptr},
    {"archive-load",
     {"--yes", "archive-load", "-m", "MF/Slot-1", "-a", "ARCHIVE/A.LOD", "-f", "FIRMWARE/XQV4051.LOD"},
     true,
     "A.LOD"},
    {"checksum", {"checksum", "-m", "MF/Slot-1"}, false, nullptr},
    {"set-serial",
     {"--level", "service", "--password-stdin", "set-serial", "-m", "MF/Slot-1", "--serial", "C000042"},
     true,
     nullptr},
};

inline std::string Join(const Strings& parts, const char* between = " ") {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : between) + p;
  return text;
}

// What the user was told, reduced to the exit status and the codes ("[148]").
// The file a "MF/Slot-1: ..., restore from FILE" line names; empty: none.
inline std::string RestoreFrom(const std::string& out) {
  const std::string mark = "restore from ";
  const std::size_t at = out.find(mark);
  if (at == std::string::npos) return {};
  const std::size_t from = at + mark.size();
  return out.substr(from, out.find('\n', from) - from);
}

// The text between the first `from` in text and the next `to`; empty: none.
inline std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return {};
  const std::size_t begin = at + from.size();
  const std::size_t end = text.find(to, begin);
  return end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

inline std::string Outcome(const CliResult& r) {
  Strings codes;
  const std::string text = r.err + r.out;
  for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    if (at + 4 >= text.size() || text[at + 4] != ']') continue;
    const std::string code = text.substr(at + 1, 3);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  return std::to_string(r.status) + (codes.empty() ? "" : ":" + Join(codes));
}

// An archive without the lines that say when it was made.
inline std::string Timeless(const std::string& archive) {
  std::string kept;
  std::size_t at = 0;
  while (at < archive.size()) {
    const std::size_t end = std::min(archive.find('\n', at), archive.size() - 1) + 1;
    const std::string line = archive.substr(at, end - at);
    if (line.rfind("CREATE_DATE:", 0) != 0 && line.rfind("CREATE_TIME:", 0) != 0) kept += line;
    at = end;
  }
  return kept;
}

// The S-records of an archive.
inline std::string Body(const std::string& archive) {
  const std::size_t end = archive.find("END_HEADER:");
  return end == std::string::npos ? archive : archive.substr(end);
}

// The first header line of one archive that the other lacks.
inline std::string HeaderDifference(const std::string& made, const std::string& clean) {
  const std::string header = Timeless(made.substr(0, made.size() - Body(made).size()));
  std::size_t at = 0;
  while (at < header.size()) {
    const std::size_t end = header.find('\r', at);
    const std::string line = header.substr(at, end - at);
    if (clean.find(line + "\r") == std::string::npos) return line;
    at = end == std::string::npos ? header.size() : end + 2;
  }
  return "?";
}

// What a clean run of each command does, and the files every case starts
// with: the archive of the module as the demo has it (SAVED.LOD) and one of
// it after a load (NEW.LOD, what restore sends).
struct Reference {
  std::string before;                       // the module's flash in a fresh demo
  std::string saved, loaded;                // SAVED.LOD, NEW.LOD
  std::string quickCodes;                   // settings lines for set-serial
  std::map<std::string, std::string> sent;  // command -> flash after a clean run
  std::map<std::string, std::string> archive;               // command -> its archive
  std::map<std::string, std::map<std::string, int>> count;  // command -> kind -> accesses
};

class StepMatrix : public CliFixture {
 protected:
  static void SetUpTestSuite() {
    ref_ = new Reference;
    base_ = new TempDir;
    template_ = new FaultWorld(*base_ / "template");
    if (!template_->Made()) return;
    FaultWorld world(*base_ / "reference", *template_);
    Reference& ref = *ref_;
    ref.quickCodes = "access_code_service = " + QuickHash("moonfox") + "\n";
    ref.before = world.Flash();
    if (world.Cli({"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/SAVED.LOD"}).status != 0) return;
    if (world.Cli(kCommands[0].args).status != 0) return;
    if (world.Cli({"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/NEW.LOD"}).status != 0) return;
    ref.saved = FaultWorld::Read(world.InDemo("ARCHIVE/SAVED.LOD"));
    ref.loaded = FaultWorld::Read(world.InDemo("ARCHIVE/NEW.LOD"));
    RunAll(std::size(kCommands), [&](std::size_t i, const std::string& folder) {
      const Command& c = kCommands[i];
      FaultWorld w(folder, *template_);
      if (!Prepare(w) || !w.Fault({"count-accesses"})) return;
      const CliResult r = w.Cli(c.args, "moonfox\n");
      std::lock_guard<std::mutex> lock(mutex_);
      if (r.status != 0) {
        std::fprintf(stderr, "clean run of %s failed: %s%s\n", c.name, r.out.c_str(), r.err.c_str());
        return;
      }
      ref.sent[c.name] = w.Flash();
      if (c.archive) ref.archive[c.name] = FaultWorld::Read(w.InDemo(std::string("ARCHIVE/") + c.archive));
      for (const char* kind : {"writes", "reads", "registers"})
        ref.count[c.name][kind] = std::atoi(FaultWorld::Read(w.InDemo(std::string("frame0-slot1.") + kind)).c_str());
    });
  }
  static void TearDownTestSuite() {
    delete template_;
    delete base_;
    delete ref_;
  }

  // Gives a fresh world the archives and the quick access codes.
  static bool Prepare(const FaultWorld& w) {
    if (!w.Made()) return false;
    FaultWorld::Write(w.InDemo("ARCHIVE/SAVED.LOD"), ref_->saved);
    FaultWorld::Write(w.InDemo("ARCHIVE/NEW.LOD"), ref_->loaded);
    std::ofstream(w.InDemo("tavrel.conf"), std::ios::app) << ref_->quickCodes;
    return true;
  }

  // Runs job(i, its own folder) for i in [0, n) on a few threads: the runs
  // mostly wait on the module's pauses, so more of them than cores pay.
  static void RunAll(std::size_t n, const std::function<void(std::size_t, const std::string&)>& job) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < n; i = next++) {
          const std::string folder = *base_ / ("case" + std::to_string(serial_++));
          job(i, folder);
          std::error_code ec;
          fs::remove_all(folder, ec);
        }
      });
    for (std::thread& w : workers) w.join();
  }

  struct Case {
    const Command* command;
    Strings fault;
    std::string label;     // the key of its expectation
    std::string expected;  // empty: no expectation in the table
  };

  // Runs the case in a fresh world; returns what went wrong (empty: all
  // was as it must be) and the outcome it had.
  static std::string Check(const Case& c, const std::string& folder, std::string& outcome) {
    FaultWorld w(folder, *template_);
    if (!Prepare(w)) return "no demo mainframe";
    if (!w.Fault(c.fault)) return "the fault could not be set";
    const Strings firmware = w.Names(w.InDemo("FIRMWARE"));
    const CliResult r = w.Cli(c.command->args, "moonfox\n");
    outcome = Outcome(r);
    Strings problems;
    const std::size_t expectedAt = problems.size();
    const std::string flash = w.Flash();
    const std::string& sent = ref_->sent[c.command->name];
    const bool asSent = flash == sent;
    if (r.status == 0 && c.command->sends && !asSent) problems.push_back("status 0, but the module does not hold what was sent");
    // The archive folder: the two archives each case starts with, and the
    // command's own archive only when it is whole.
    Strings expectedNames{"NEW.LOD", "SAVED.LOD"};
    // A module left with part of a new image is told where that image is
    // kept; it belongs in the archive folder, and a restore takes it.
    const std::string kept = RestoreFrom(r.out);
    if (!kept.empty() && fs::path(kept).parent_path() == fs::path(w.InDemo("ARCHIVE")) &&
        std::find(expectedNames.begin(), expectedNames.end(), fs::path(kept).filename().string()) ==
            expectedNames.end())
      expectedNames.push_back(fs::path(kept).filename().string());
    // A module that finds its own image bad is archived beside the chosen
    // file, under the name it is told.
    const std::string beside = Between(r.out, "its archive is ", ",");
    if (!beside.empty()) {
      expectedNames.push_back(fs::path(beside).filename().string());
      if (Body(FaultWorld::Read(fs::path(w.Demo()) / beside)) != Body(ref_->archive[c.command->name]))
        problems.push_back("the archive beside the chosen one is not the module's firmware");
    }
    if (c.command->archive && fs::exists(w.InDemo(std::string("ARCHIVE/") + c.command->archive))) {
      expectedNames.insert(expectedNames.begin(), c.command->archive);
      const std::string made = FaultWorld::Read(w.InDemo(std::string("ARCHIVE/") + c.command->archive));
      const std::string& clean = ref_->archive[c.command->name];
      if (Body(made) != Body(clean))
        problems.push_back("the archive under the user's name is not the module's firmware");
      else if (Timeless(made) != Timeless(clean))
        outcome += " (archive header: " + HeaderDifference(made, clean) + ")";
    } else if (c.command->archive && r.status == 0) {
      problems.push_back("status 0, but no archive");
    }
    std::sort(expectedNames.begin(), expectedNames.end());
    if (w.Names(w.InDemo("ARCHIVE")) != expectedNames)
      problems.push_back("archive folder holds: " + Join(w.Names(w.InDemo("ARCHIVE"))));
    if (!w.Names(w.Temp()).empty()) problems.push_back("left in the temporary folder: " + Join(w.Names(w.Temp())));
    if (w.Names(w.InDemo("FIRMWARE")) != firmware) problems.push_back("the firmware folder changed");
    if (flash != ref_->before && !asSent) {
      // Neither as it was nor as sent: the archive taken before must bring
      // it back.
      w.ClearFaults();
      const bool keptImage =
          !kept.empty() && (c.command->archive == nullptr || fs::path(kept).filename() != c.command->archive);
      const std::string from = keptImage ? kept : "ARCHIVE/SAVED.LOD";
      const CliResult back = w.Cli({"--yes", "restore", "--recover", "-m", "MF/Slot-1", "-f", from});
      if (back.status == 0 && w.Flash() == (keptImage ? sent : ref_->before)) {
        outcome += " (restored)";
        if (w.Cli({"checksum", "-m", "MF/Slot-1"}).status != 0)
          problems.push_back("restored, but the module's checksum is not good");
      } else if (back.status == 0)
        problems.push_back("the restore of the archive said it completed, but the flash is not as it was");
      else
        outcome += " (not restored: " + Outcome(back) + ")";
    }
    if (outcome != c.expected)
      problems.insert(problems.begin() + static_cast<std::ptrdiff_t>(expectedAt), "expected " + c.expected + ", got " + outcome);
    if (!problems.empty()) problems.push_back("said:\n" + r.out + r.err);
    return Join(problems, "; ");
  }

  // TAVREL_FAULT_CASES=TEXT runs only the cases whose label holds TEXT.
  void RunCases(std::vector<Case> cases) {
    if (const char* only = std::getenv("TAVREL_FAULT_CASES"))
      cases.erase(std::remove_if(cases.begin(), cases.end(),
                                 [&](const Case& c) { return c.label.find(only) == std::string::npos; }),
                  cases.end());
    std::vector<std::string> problems(cases.size()), outcomes(cases.size());
    RunAll(cases.size(), [&](std::size_t i, const std::string& folder) {
      problems[i] = Check(cases[i], folder, outcomes[i]);
    });
    const bool survey = std::getenv("TAVREL_FAULT_SURVEY") != nullptr;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (survey) std::printf("%s -> %s\n", cases[i].label.c_str(), outcomes[i].c_str());
      EXPECT_TRUE(problems[i].empty()) << cases[i].label << ": " << problems[i];
    }
  }

  inline static Reference* ref_ = nullptr;
  inline static TempDir* base_ = nullptr;
  inline static FaultWorld* template_ = nullptr;  // a fresh demo, copied for every case
  inline static std::mutex mutex_;
  inline static std::atomic<int> serial_{0};
};

}  // namespace tavrel::test
