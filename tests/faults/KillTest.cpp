// SIGKILL at every step of an archive and of every command that writes a
// module: the simulated module stops before its Nth read or write
// (pause-read / pause-write), the test kills tavrel-cli there. Afterwards a
// new run must start and warn of the write the kill cut short; the module
// must answer and be as it was, as sent, or be brought back with
// tavrel-cli restore from the image the history names; nothing may pass for
// an archive under the user's name; and what the kill left in the temporary
// and archive folders goes at a later start once it is a day old, except
// the image kept for the restore.
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <ctime>

#include <nlohmann/json.hpp>

#include "StepMatrix.h"

namespace tavrel::test {
namespace {

struct KillPoint {
  const Command* command;
  const char* counted;  // "reads" or "writes"
  int step;
};

// Every file directly in folder, aged by two days, as if the killed run
// had been a day ago.
void AgeTwoDays(const std::string& folder) {
  const std::time_t then = std::time(nullptr) - 2 * 24 * 60 * 60;
  const timespec times[2] = {{then, 0}, {then, 0}};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    ::utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class Kill : public StepMatrix {
 protected:
  static std::string Check(const KillPoint& k, const std::string& folder) {
    FaultWorld w(folder, *template_);
    if (!Prepare(w)) return "no demo mainframe";
    const bool reads = std::string(k.counted) == "reads";
    if (!w.Fault({reads ? "pause-read" : "pause-write", std::to_string(k.step)})) return "no pause";
    const std::string paused = w.InDemo("frame0-slot1.paused");
    const CliResult r = RunCliSignalledWhen(w.CliOf(k.command->args, "moonfox\n"),
                                            [&] { return fs::exists(paused); }, SIGKILL);
    Strings problems;
    if (r.status != 128 + SIGKILL) problems.push_back("not killed: " + Outcome(r) + r.err);
    std::error_code ec;
    fs::remove(paused, ec);
    if (!w.ClearFaults()) problems.push_back("the simulator's mainframe cannot be changed");

    // Nothing under the user's name passes for an archive unless it is one.
    const std::string archive = w.InDemo(std::string("ARCHIVE/") + (k.command->archive ? k.command->archive : ""));
    if (k.command->archive && fs::exists(archive) &&
        Body(FaultWorld::Read(archive)) != Body(ref_->archive[k.command->name]))
      problems.push_back("a partial archive under the user's name");

    // What the history names to restore from, when the kill cut a write
    // short.
    const std::string kept = InterruptedKept(w);

    // A day later: a new run starts, finds the module, warns of the write,
    // and clears what the kill left but the kept image.
    if (!w.Names(w.Temp()).empty() || w.Names(w.InDemo("ARCHIVE")).size() > 3) ++leftovers_;
    AgeTwoDays(w.Temp());
    AgeTwoDays(w.InDemo("ARCHIVE"));
    const CliResult list = w.Cli({"--json", "list"});
    if (list.status != 0 || list.out.find("\"MF/Slot-1\"") == std::string::npos)
      problems.push_back("the next run did not start or list the module: " + list.out + list.err);
    if (!kept.empty() && (list.out + list.err).find("did not end") == std::string::npos)
      problems.push_back("the next run did not warn of the interrupted write: " + list.out + list.err);
    if (!w.Names(w.Temp()).empty()) problems.push_back("left in the temporary folder: " + Join(w.Names(w.Temp())));
    Strings names = w.Names(w.InDemo("ARCHIVE"));
    names.erase(std::remove(names.begin(), names.end(), "A.LOD"), names.end());
    Strings expected{"NEW.LOD", "SAVED.LOD"};
    if (!kept.empty() && fs::path(kept).parent_path() == fs::path(w.InDemo("ARCHIVE")))
      expected.push_back(fs::path(kept).filename().string());
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    if (names != expected) problems.push_back("archive folder holds: " + Join(names));
    const CliResult shown = w.Sim({"show", w.Demo()});
    if (shown.out.find("VXI0::8::INSTR") == std::string::npos) problems.push_back("the simulator shows nothing");

    // A module the kill left neither as it was nor as sent goes back with
    // the image the history names, under no lock of the dead run.
    const std::string& sent = ref_->sent[k.command->name];
    if (w.Flash() != ref_->before && w.Flash() != sent) {
      if (kept.empty()) {
        problems.push_back("the module is changed, but the history names no file to restore from");
      } else {
        const CliResult back = w.Cli({"--yes", "restore", "--recover", "-m", "MF/Slot-1", "-f", kept});
        const CliResult again = w.Cli({"--json", "list"});
        if (back.status != 0 || w.Flash() != sent)
          problems.push_back("the kept image did not restore the module: " + back.out + back.err);
        else if ((again.out + again.err).find("did not end") != std::string::npos)
          problems.push_back("the warning stays after the module was restored");
        else
          ++restored_;
      }
    }
    const CliResult sum = w.Cli({"checksum", "-m", "MF/Slot-1"});
    if (sum.status != 0) problems.push_back("the module's checksum is not good: " + sum.out + sum.err);
    return Join(problems, "; ");
  }

  // The kept image of the interrupted write that tavrel-cli history shows;
  // empty: none.
  static std::string InterruptedKept(const FaultWorld& w) {
    const CliResult history = w.Cli({"--json", "history"});
    const nlohmann::json report = nlohmann::json::parse(history.out, nullptr, false);
    if (report.is_discarded() || !report.contains("records")) return {};
    std::string kept;
    for (const nlohmann::json& r : report["records"])
      if (r.value("result", "") == "interrupted" && r["kept"].is_object()) kept = r["kept"].value("path", "");
    return kept;
  }

  inline static std::atomic<int> leftovers_{0};  // kills that left files behind
  inline static std::atomic<int> restored_{0};   // modules the kept image brought back
};

TEST_F(Kill, AtEveryStepOfAnArchiveAndOfEveryWrite) {
  std::vector<KillPoint> points;
  for (const Command& c : kCommands) {
    const std::string name = c.name;
    const char* counted = name == "archive" ? "reads" : c.sends ? "writes" : nullptr;
    if (counted == nullptr) continue;
    ASSERT_TRUE(ref_->count.count(c.name)) << "no clean run of " << c.name;
    for (int n = 1; n <= ref_->count[c.name][counted]; ++n) points.push_back({&c, counted, n});
  }
  ASSERT_FALSE(points.empty());
  std::vector<std::string> problems(points.size());
  RunAll(points.size(), [&](std::size_t i, const std::string& folder) { problems[i] = Check(points[i], folder); });
  // Some kill must have left a file for the later start to clear.
  EXPECT_GT(leftovers_.load(), 0);
  // Some kill must have left a module half written.
  EXPECT_GT(restored_.load(), 0);
  for (std::size_t i = 0; i < points.size(); ++i)
    EXPECT_TRUE(problems[i].empty()) << points[i].command->name << " killed before its " << points[i].counted
                                     << " #" << points[i].step << ": " << problems[i];
}

// Killed while a failed load's archive goes back (restore on failure), or
// just after: the load's own kept image is gone by then, so the next start
// must name the run's archive, and that archive must bring the module back.
TEST_F(Kill, DuringTheRollbackOfAFailedLoad) {
  const Strings args{"--yes", "archive-load", "--restore-on-failure", "-m", "MF/Slot-1",
                     "-a", "ARCHIVE/A.LOD", "-f", "FIRMWARE/XQV4051.LOD"};
  // How many writes the whole run makes when every burn fails (the load's
  // and the rollback's); the rollback's and the rescan's come last.
  int total = 0;
  {
    FaultWorld w(*base_ / "rollback-count", *template_);
    ASSERT_TRUE(Prepare(w));
    ASSERT_TRUE(w.Fault({"burn-event", "Burn failed"}));
    ASSERT_TRUE(w.Fault({"count-accesses"}));
    const CliResult r = w.Cli(args);
    ASSERT_NE(r.status, 0) << r.out << r.err;
    total = std::atoi(FaultWorld::Read(w.InDemo("frame0-slot1.writes")).c_str());
    ASSERT_GT(total, 12);
  }
  std::vector<int> steps;
  for (int n = total - 12; n < total; ++n) steps.push_back(n);
  std::vector<std::string> problems(steps.size());
  std::atomic<int> duringRollback{0};
  RunAll(steps.size(), [&](std::size_t i, const std::string& folder) {
    FaultWorld w(folder, *template_);
    Strings found;
    if (!Prepare(w) || !w.Fault({"burn-event", "Burn failed"}) ||
        !w.Fault({"pause-write", std::to_string(steps[i])})) {
      problems[i] = "no demo mainframe";
      return;
    }
    const std::string paused = w.InDemo("frame0-slot1.paused");
    const CliResult r = RunCliSignalledWhen(w.CliOf(args), [&] { return fs::exists(paused); }, SIGKILL);
    if (r.status != 128 + SIGKILL) found.push_back("not killed: " + r.out + r.err);
    std::error_code ec;
    fs::remove(paused, ec);
    if (!w.ClearFaults()) found.push_back("the simulator's mainframe cannot be changed");
    const std::string archive = w.InDemo("ARCHIVE/A.LOD");
    // What the history names: an open write's kept image, else the restore
    // line of a write that ended with part of an image.
    const std::string open = InterruptedKept(w);
    const std::string history = w.Cli({"history"}).out;
    const std::string kept = open.empty() ? RestoreFrom(history) : open;
    if (fs::path(open).lexically_normal() == fs::path(archive).lexically_normal()) ++duringRollback;
    const std::string& sent = ref_->sent["archive-load"];
    if (kept.empty()) {
      if (w.Flash() != ref_->before && w.Flash() != sent)
        found.push_back("the module is changed, but the history names no file to restore from: " + history);
    } else {
      // The next start names it, and it brings the module back.
      const CliResult list = w.Cli({"list"});
      if ((list.out + list.err).find("Restore it from " + kept) == std::string::npos)
        found.push_back("the next start does not name " + kept + ": " + list.out + list.err);
      const CliResult back = w.Cli({"--yes", "restore", "--recover", "-m", "MF/Slot-1", "-f", kept});
      if (back.status != 0 || (w.Flash() != ref_->before && w.Flash() != sent))
        found.push_back(kept + " did not restore the module: " + back.out + back.err);
      const CliResult again = w.Cli({"list"});
      if ((again.out + again.err).find("Restore it from") != std::string::npos)
        found.push_back("a warning stays after the module was restored: " + again.out + again.err);
    }
    const CliResult sum = w.Cli({"checksum", "-m", "MF/Slot-1"});
    if (sum.status != 0) found.push_back("the module's checksum is not good: " + sum.out + sum.err);
    problems[i] = Join(found, "; ");
  });
  // Some kill must have cut the rollback itself short, and the history
  // then named the run's archive.
  EXPECT_GT(duringRollback.load(), 0);
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_TRUE(problems[i].empty()) << "killed before write #" << steps[i] << " of " << total << ": "
                                     << problems[i];
}

// A serial-number change killed after its image was kept but before the
// erase: the module still holds its old image, the kept one carries the new
// serial number. The next start names the kept image, and a plain restore of
// it finishes the change and ends the warning.
TEST_F(Kill, ASerialChangeKilledBeforeItsEraseIsFinishedFromTheNamedFile) {
  const Command& change = kCommands[5];
  ASSERT_STREQ(change.name, "set-serial");
  ASSERT_TRUE(ref_->count.count("set-serial"));
  const int total = ref_->count["set-serial"]["writes"];
  bool tried = false;
  // The last write before the erase: the latest kill that leaves the
  // module as it was and names a kept image.
  for (int step = total; step >= 1 && !tried; --step) {
    FaultWorld w(*base_ / ("serial-" + std::to_string(step)), *template_);
    ASSERT_TRUE(Prepare(w));
    ASSERT_TRUE(w.Fault({"pause-write", std::to_string(step)}));
    const std::string paused = w.InDemo("frame0-slot1.paused");
    const CliResult r =
        RunCliSignalledWhen(w.CliOf(change.args, "moonfox\n"), [&] { return fs::exists(paused); }, SIGKILL);
    ASSERT_EQ(r.status, 128 + SIGKILL) << r.out << r.err;
    std::error_code ec;
    fs::remove(paused, ec);
    ASSERT_TRUE(w.ClearFaults());
    const std::string kept = InterruptedKept(w);
    if (w.Flash() != ref_->before || kept.empty()) continue;
    tried = true;
    SCOPED_TRACE("killed before write " + std::to_string(step));
    const CliResult list = w.Cli({"list"});
    EXPECT_NE((list.out + list.err).find("Restore it from " + kept), std::string::npos) << list.out << list.err;
    const CliResult back = w.Cli({"--yes", "restore", "-m", "MF/Slot-1", "-f", kept});
    EXPECT_EQ(back.status, 0) << back.out << back.err;
    EXPECT_EQ(w.Flash(), ref_->sent["set-serial"]);
    const CliResult again = w.Cli({"list"});
    EXPECT_EQ((again.out + again.err).find("did not end"), std::string::npos) << again.out << again.err;
  }
  EXPECT_TRUE(tried) << "no kill left the module untouched with a kept image";
}

}  // namespace
}  // namespace tavrel::test
