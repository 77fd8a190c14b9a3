// The five firmware commands side by side on the simulated mainframe: what
// they share comes from the one batch runner (outcomes, interruption,
// completion), and where they differ (the rescan before or after the window
// is enabled again, none for Archive) is each command's own plan.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "CommandWorld.h"
#include "engine/Commands.h"
#include "forms/SerialOptionForm.h"
#include "platform/Interruption.h"

namespace tavrel {
namespace {

using Strings = std::vector<std::string>;

class Runner;

struct Row {
  const char* name;
  BatchReport (*command)(CTavrelApp&);
  void (*prepare)(Runner&);           // before the answers; may be null
  void (*answer)(Runner&, int slot);  // the first pass's answers for one module
  const char* title;
  Strings windowSteps;                // after the work
  bool interruptInArchive;            // the command writes no module
};

class Runner : public test::CommandWorld, public ::testing::WithParamInterface<Row> {
 public:
  ~Runner() override { ClearInterruption(); }

  std::string Archive(int slot) const { return ArchiveDir() + "/slot" + std::to_string(slot) + ".LOD"; }

  static void Load(Runner& w, int) {
    w.port.AnswerFile(w.FirmwareFile());
    w.port.AnswerYesNo(Answer::Yes);
  }
  static void ArchiveAndLoad(Runner& w, int slot) {
    w.port.AnswerFile(w.Archive(slot));
    Load(w, slot);
  }
  static void ArchiveOnly(Runner& w, int slot) { w.port.AnswerFile(w.Archive(slot)); }
  // Each module's own archive, for Restore to send back.
  static void ArchiveBoth(Runner& w) {
    for (int slot : {2, 4}) ArchiveOnly(w, slot);
    w.Select({2, 4});
    OnArchiveFirmware(w.app);
  }
  static void Engineering(Runner& w) {
    w.app.m_nAccessLevel = 1;
    w.app.m_bPasswordAccepted = 1;
  }
  static void SerialAndOptions(Runner& w, int) {
    w.port.AnswerSerialOption([](SerialOptionForm& form) {
      form.SetSerialText("D000042");
      form.SetOptionText("X0101");
      return Answer::Ok;
    });
  }

  // Answers for slots 2 and 4, then the command on both; what the answers
  // left behind is forgotten.
  void Run(const Row& row) {
    if (row.prepare != nullptr) row.prepare(*this);
    for (int slot : {2, 4}) row.answer(*this, slot);
    Select({2, 4});
    port.windowSteps.clear();
    port.outcomes.clear();
    port.boxes.clear();
    row.command(app);
  }
  // How the command ended: the rescan and the window's last re-enabling, in
  // their order (the window is also enabled again during the work).
  Strings WindowEnd() const {
    const Strings& all = port.windowSteps;
    const auto rescan = std::find(all.begin(), all.end(), "Rescan");
    if (rescan == all.end()) return all.empty() ? Strings{} : Strings{all.back()};
    // A rescan that comes last follows the window's re-enabling.
    const bool last = rescan + 1 == all.end() && rescan != all.begin();
    return Strings(last ? rescan - 1 : rescan, all.end());
  }
  std::string LastBox() const { return port.boxes.empty() ? "" : port.boxes.back().text; }
};

const Row kRows[] = {
    {"Load", OnLoadFirmware, nullptr, Runner::Load, "Load of firmware", {"Rescan", "Enable"}, false},
    {"ArchiveAndLoad", OnArchiveAndLoad, nullptr, Runner::ArchiveAndLoad, "Archive and load of firmware",
     {"Enable", "Rescan"}, false},
    {"Archive", OnArchiveFirmware, nullptr, Runner::ArchiveOnly, "Archive of firmware", {"Enable"}, true},
    {"Restore", OnRestoreFirmware, Runner::ArchiveBoth, Runner::ArchiveOnly, "Restore of firmware", {"Rescan", "Enable"},
     false},
    {"ChangeSerial", OnChangeSerialNumber, Runner::Engineering, Runner::SerialAndOptions,
     "Edit of serial numbers and options", {"Enable", "Rescan"}, false},
};

TEST_P(Runner, EveryModuleCompletesAndTheCommandSaysSo) {
  const Row& row = GetParam();
  Start();
  Run(row);
  EXPECT_EQ(port.outcomes, (Strings{"2 complete", "4 complete"})) << port.Transcript();
  EXPECT_EQ(WindowEnd(), row.windowSteps) << ::testing::PrintToString(port.windowSteps);
  EXPECT_EQ(LastBox(), std::string(row.title) + " complete.");
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_P(Runner, AnInterruptionLeavesTheNextModuleUntouched) {
  const Row& row = GetParam();
  Start();
  const auto interrupt = [] { RequestInterruption(SIGINT); };
  if (row.interruptInArchive) {
    port.onArchiveBlock = [&](int) { interrupt(); };
  } else {
    port.onLoadStart = interrupt;
  }
  Run(row);
  // The module at work finishes (its image is one block); the next one is
  // never started.
  EXPECT_EQ(port.outcomes, (Strings{"2 complete", "4 skipped"})) << port.Transcript();
  EXPECT_EQ(WindowEnd(), row.windowSteps) << ::testing::PrintToString(port.windowSteps);
  EXPECT_EQ(LastBox(), std::string(row.title) + " did not complete.");
  EXPECT_EQ(Flash(4), FirstImage(4));
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

INSTANTIATE_TEST_SUITE_P(Commands, Runner, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& p) { return p.param.name; });

}  // namespace
}  // namespace tavrel
