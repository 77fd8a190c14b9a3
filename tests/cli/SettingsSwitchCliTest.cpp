// verify_after_write and restore_on_failure in the settings file hold for
// tavrel-cli as for the window; --no-verify and --no-restore-on-failure turn
// them off for one run, --verify and --restore-on-failure on.
#include <gtest/gtest.h>

#include <fstream>

#include "DemoFaultPoints.h"
#include "DemoFixture.h"

namespace tavrel::test {
namespace {

using Strings = std::vector<std::string>;

// One run with a settings line and a fault on MF/Slot-1, then the texts that must and must not
// appear on stdout.
struct SwitchCase {
  const char* name;
  const char* settings;  // lines added to the demo's tavrel.conf
  Strings fault;         // on MF/Slot-1
  Strings args;
  Strings said;     // on stdout
  Strings notSaid;  // on stdout
};

class SettingsSwitchCliTest : public DemoFixture {
 protected:
  // Deletes the demo folder and runs SetUp again, so each case starts with a new mainframe,
  // settings file and history, and no fault or line is carried over from the case before.
  void Fresh() {
    std::filesystem::remove_all(Demo());
    SetUp();
  }
};

TEST_F(SettingsSwitchCliTest, TheSettingsFileSetsTheChecksAndTheCommandLineOverrides) {
  const Strings load{"--yes", "load", "-m", "MF/Slot-1", "-f", "FIRMWARE/XQV4051.LOD"};
  const Strings archiveLoad{"--yes", "archive-load", "-m", "MF/Slot-1", "-a", "ARCHIVE/X.LOD",
                            "-f", "FIRMWARE/XQV4051.LOD"};
  // Puts an option right after the command word (before any added earlier).
  auto with = [](Strings args, const char* extra) {
    // Index 2 falls right after "--yes" and the command word, so an option added later lands
    // before one added earlier. with(with(x, "--restore-on-failure"), "--no-restore-on-failure")
    // therefore yields "--no-restore-on-failure --restore-on-failure", and the last of the two,
    // which turns restore on, must win.
    args.insert(args.begin() + 2, extra);
    return args;
  };
  const SwitchCase cases[] = {
      {"verify from the settings", "verify_after_write = true\n", {"lose-byte", kLostByte}, load,
       {"MF/Slot-1: verify failed at 0x04020100 (wrote 23, read FF), restore from "}, {}},
      {"--no-verify for one run", "verify_after_write = true\n", {"lose-byte", kLostByte},
       with(load, "--no-verify"),
       {"MF/Slot-1: the module reports a checksum error (checksum "}, {"verify"}},
      {"--verify over a setting that is off", "verify_after_write = false\n",
       {"lose-byte", kLostByte}, with(load, "--verify"),
       {"MF/Slot-1: verify failed at 0x04020100"}, {}},
      {"restore on failure from the settings", "restore_on_failure = true\n",
       {"fail-write", kArchiveLoadBurnBlockWrite}, archiveLoad,
       {"MF/Slot-1: load failed [168]; archive ARCHIVE/X.LOD restored"}, {}},
      {"--no-restore-on-failure for one run", "restore_on_failure = true\n",
       {"fail-write", kArchiveLoadBurnBlockWrite}, with(archiveLoad, "--no-restore-on-failure"),
       {"MF/Slot-1: load failed, restore from ARCHIVE/X.LOD\n"}, {"restored"}},
      {"the last of the two counts", "",
       {"fail-write", kArchiveLoadBurnBlockWrite},
       with(with(archiveLoad, "--restore-on-failure"), "--no-restore-on-failure"),
       {"archive ARCHIVE/X.LOD restored"}, {}},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // SetUp inside Fresh can fail or skip, and the case must not run then.
    if (HasFatalFailure()) return;
    // Appends to the config the fresh demo wrote; an empty string leaves the file as it was.
    std::ofstream(ConfigPath(), std::ios::app) << c.settings;
    Fault("MF/Slot-1", c.fault);
    const CliResult r = Run(c.args);
    // Every case injects a fault into the write, so each run ends with status 1. The cases differ
    // only in what is said.
    EXPECT_EQ(r.status, 1) << r.err;
    for (const std::string& s : c.said) EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    for (const std::string& s : c.notSaid) EXPECT_EQ(r.out.find(s), std::string::npos) << s << "\n" << r.out;
  }
}

}  // namespace
}  // namespace tavrel::test
