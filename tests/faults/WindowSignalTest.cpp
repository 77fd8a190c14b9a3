// The window under SIGTERM or SIGHUP, as a process on a fresh demo
// mainframe: it ends as tavrel-cli does, with 128 + the signal, also while
// a message waits for an answer that no one will give (a logout).
#include <csignal>

#include <nlohmann/json.hpp>

#include "StepMatrix.h"

namespace tavrel::test {
namespace {

struct SignalCase {
  const char* name;
  int signal;
  bool interruptedWrite;  // the history holds one: a warning box opens at start
};

TEST(WindowSignal, EndsAsTavrelCliDoesAlsoWithAMessageOpen) {
  const SignalCase cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false},
      {"SIGTERM with the start-up warning open", SIGTERM, true},
  };
  TempDir base;
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    FaultWorld w(base / c.name);
    ASSERT_TRUE(w.Made());
    if (c.interruptedWrite) {
      const std::string folder = fs::path(w.Temp()).parent_path() / "state/tavrel";
      fs::create_directories(folder);
      FaultWorld::Write(folder + "/history.jsonl",
                        R"({"time":"2026-12-13T05:20:31Z","host":"h","command":"load","position":"MF/Slot-1",)"
                        R"("result":"writing","write_id":"1-2-3","kept":{"path":"/a/K.LOD"}})"
                        "\n");
    }
    CliRun run = w.CliOf({});
    run.program = TAVREL_GUI_PROGRAM;
    run.env.emplace_back("QT_QPA_PLATFORM", "offscreen");
    // Once start-up holds the instance marker, the handlers are in place.
    const std::string marker = fs::path(w.Temp()).parent_path() / "run/Tavrelmap";
    const CliResult r = RunCliSignalledWhen(run, [&] { return fs::exists(marker); }, c.signal);
    EXPECT_EQ(r.status, 128 + c.signal) << r.out << r.err;
    EXPECT_NE(r.err.find("tavrel: interrupted; stopping at the next block"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tavrel::test
