// Every fault a module can be given, set in mainframe.yaml or by the tool.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ChildProcess.h"
#include "SimFixture.h"
#include "model/FirmwareImage.h"

namespace tavrel::sim::test {
namespace {

// Faults are given to MF/Slot-2 through the tool, and Slot2 opens that same module at logical
// address 16.
class FaultTest : public SimTest {
 protected:
  // Gives MF/Slot-2 a fault through the tool, as a user would.
  void Fault(const std::vector<std::string>& arguments) {
    // The tool's fault command takes the directory and the module's frame/slot name, followed by
    // the fault name and its options.
    std::vector<std::string> argv{ToolPath(), "fault", dir_, "MF/Slot-2"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    ASSERT_EQ(RunCommand(argv, &output), 0) << output;
  }
  ViSession Slot2() { return Open("VXI0::16::INSTR"); }
};

// With no-write-ready, bit 0x0200 of the register at 0x0A stays low, and the word-serial query
// 0xC4FF gets -1 instead of an answer.
TEST_F(FaultTest, NoWriteReady) {
  Fault({"no-write-ready"});
  const ViSession vi = Slot2();
  EXPECT_EQ(In16(vi, 0x0A) & 0x0200, 0);
  EXPECT_EQ(WordSerialQuery(vi, 0xC4FF), -1);
}

// With err-stuck-clear, bit 0x0200 is set but bit 0x0800 never is, and the 0xC4FF query still gets
// no answer.
TEST_F(FaultTest, ErrStarStaysClear) {
  Fault({"err-stuck-clear"});
  const ViSession vi = Slot2();
  EXPECT_NE(In16(vi, 0x0A) & 0x0200, 0);
  EXPECT_EQ(In16(vi, 0x0A) & 0x0800, 0);
  EXPECT_EQ(WordSerialQuery(vi, 0xC4FF), -1);
}

TEST_F(FaultTest, NoIdReplyTimesOutAtOnce) {
  Fault({"no-id-reply"});
  const ViSession vi = Slot2();
  // With a 180000 ms time-out, a real wait would hold the test for three minutes; the fault
  // returns VI_ERROR_TMO without one, and only ID? goes unanswered.
  Visa().viSetAttribute(vi, VI_ATTR_TMO_VALUE, 180000);
  EXPECT_EQ(Send(vi, "ID?"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(Receive(vi, &status), "");
  EXPECT_EQ(status, VI_ERROR_TMO);
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 5), "Good,");  // everything else still answers
}

// One counted fault: the tool's fault name, its extra options, the status returned by the failing
// access, and whether the accesses after it keep failing.
struct CountedCase {
  const char* kind;
  std::vector<std::string> flags;
  ViStatus failure;
  bool persistent;
};

class CountedFaultTest : public FaultTest, public ::testing::WithParamInterface<CountedCase> {};

// The Nth access of its kind fails; the others go through.
TEST_P(CountedFaultTest, NthAccessFails) {
  const CountedCase& c = GetParam();
  // Every case fails the third access; for example, fail-write 3 lets two *CLS writes through and
  // fails the third, and the fourth fails too only with --persistent.
  std::vector<std::string> arguments{c.kind, "3"};
  arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
  Fault(arguments);
  const ViSession vi = Slot2();
  Visa().viSetAttribute(vi, VI_ATTR_TMO_VALUE, 180000);
  const std::string kind = c.kind;
  // The access counted for each kind is a *CLS write for fail-write, a read of register 0x0A for
  // fail-register, and otherwise a viRead after an ID? write, so for fail-read the write is not
  // counted.
  auto access = [&]() -> ViStatus {
    if (kind == "fail-write") return Send(vi, "*CLS");
    if (kind == "fail-register") {
      ViUInt16 v = 0;
      return Visa().viIn16(vi, VI_A16_SPACE, 0x0A, &v);
    }
    Send(vi, "ID?");
    ViByte buffer[64];
    ViUInt32 got = 0;
    return Visa().viRead(vi, buffer, sizeof buffer, &got);
  };
  EXPECT_EQ(access(), VI_SUCCESS);
  EXPECT_EQ(access(), VI_SUCCESS);
  EXPECT_EQ(access(), c.failure);
  EXPECT_EQ(access(), c.persistent ? c.failure : VI_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CountedFaultTest,
    ::testing::Values(CountedCase{"fail-write", {}, VI_ERROR_IO, false},
                      CountedCase{"fail-write", {"--timeout", "--persistent"}, VI_ERROR_TMO, true},
                      CountedCase{"fail-read", {}, VI_ERROR_IO, false},
                      CountedCase{"fail-read", {"--timeout"}, VI_ERROR_TMO, false},
                      CountedCase{"fail-register", {}, VI_ERROR_IO, false},
                      CountedCase{"fail-register", {"--persistent"}, VI_ERROR_IO, true}));

TEST_F(FaultTest, FailedWriteInterruptsABurn) {
  // Writes: ERASE, "BURN ", block 1, block 2 (fails), ...
  Fault({"fail-write", "4"});
  const ViSession vi = Slot2();
  // The body of Slot2Image at the DEBUGGER 1.6 base.
  const std::string body = BodyOf(Slot2Image(), 0x4020000);
  Send(vi, "ERASE 0x4020000,0x1000");
  Send(vi, "BURN ", false);
  Send(vi, body.substr(0, 4000), false);
  EXPECT_EQ(Send(vi, body.substr(4000, 4000), false), VI_ERROR_IO);
  // The burn stops after the first 4000 bytes of the body, which leaves no sound image in the
  // flash, so CHKS? answers "Bad,".
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 4), "Bad,");
}

TEST_F(FaultTest, EraseEventLeavesTheFlashAlone) {
  // The erase queues the given event text, but the flash keeps its image, so CHKS? still answers
  // "Good,".
  Fault({"erase-event", "Erase failed: sector 2 locked"});
  const ViSession vi = Slot2();
  Send(vi, "ERASE 0x4020000,0x1000");
  EXPECT_EQ(Query(vi, "EVMSG?"), "Erase failed: sector 2 locked");
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 5), "Good,");
}

TEST_F(FaultTest, BurnEventComesWhenTheBurnEnds) {
  // The event is queued only once the burn's last write has arrived, and it is the only event in
  // the queue.
  Fault({"burn-event", "Burn failed: programming voltage low"});
  const ViSession vi = Slot2();
  Send(vi, "ERASE 0x4020000,0x1000");
  Send(vi, "BURN ", false);
  Send(vi, BodyOf(Slot2Image(), 0x4020000));
  EXPECT_EQ(Query(vi, "EVMSG?"), "Burn failed: programming voltage low");
  EXPECT_EQ(Query(vi, "EVMSG?"), "No events to report - queue empty");
}

TEST_F(FaultTest, ArchiveStallsAfterNBytes) {
  // archive-stall 1000 stops the ARCH? reply after the first 1000 bytes of the body; the text
  // received before the time-out must be exactly those bytes.
  Fault({"archive-stall", "1000"});
  const ViSession vi = Slot2();
  Visa().viSetAttribute(vi, VI_ATTR_TMO_VALUE, 180000);
  Send(vi, "ARCH?");
  ViStatus status = VI_SUCCESS;
  const std::string reply = Receive(vi, &status, 300);
  EXPECT_EQ(status, VI_ERROR_TMO);
  EXPECT_EQ(reply, BodyOf(Slot2Image(), 0x4020000).substr(0, 1000));
}

TEST_F(FaultTest, HeldByAnotherApplication) {
  // held-by-other makes locking and I/O fail with VI_ERROR_RSRC_LOCKED, while attributes such as
  // the manufacturer id can still be read.
  Fault({"held-by-other"});
  const ViSession vi = Slot2();
  EXPECT_EQ(Visa().viLock(vi, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(Send(vi, "ID?"), VI_ERROR_RSRC_LOCKED);
  ViUInt16 manufacturer = 0;
  EXPECT_EQ(Visa().viGetAttribute(vi, VI_ATTR_MANF_ID, &manufacturer), VI_SUCCESS);
  EXPECT_EQ(manufacturer, 4020);
}

// A fault given while a client has the module open acts on the client's
// next access, counted from then; clearing it works the same way.
TEST_F(FaultTest, AFaultGivenWhileAClientRunsActsOnItsNextAccess) {
  const ViSession vi = Slot2();
  // The session is opened and used before the fault is given.
  EXPECT_EQ(Query(vi, "ID?"), "DEBUGGER 1.6");
  // fail-write 1 is counted from this point, so the next write fails and the one after it goes
  // through.
  Fault({"fail-write", "1"});
  EXPECT_EQ(Send(vi, "*CLS"), VI_ERROR_IO);
  EXPECT_EQ(Send(vi, "*CLS"), VI_SUCCESS);
  std::string output;
  // clear-faults also accepts the resource name in place of the frame/slot name, and the open
  // session sees the change on its next access.
  ASSERT_EQ(RunCommand({ToolPath(), "clear-faults", dir_, "VXI0::16::INSTR"}, &output), 0) << output;
  EXPECT_EQ(Query(vi, "ID?"), "DEBUGGER 1.6");
}

TEST_F(FaultTest, FaultsAreClearedByTheTool) {
  Fault({"no-id-reply"});
  std::string output;
  ASSERT_EQ(RunCommand({ToolPath(), "clear-faults", dir_, "VXI0::16::INSTR"}, &output), 0) << output;
  EXPECT_EQ(Query(Slot2(), "ID?"), "DEBUGGER 1.6");
  // An unknown fault name makes the tool exit non-zero and name the fault in its output.
  EXPECT_NE(RunCommand({ToolPath(), "fault", dir_, "MF/Slot-2", "melt"}, &output), 0);
  EXPECT_NE(output.find("unknown fault 'melt'"), std::string::npos) << output;
}

TEST_F(FaultTest, RealTimeoutsWaitTheSessionTimeout) {
  std::string yaml = kTestMainframe;
  // Seven is the length of "frames:", so real_timeouts is inserted just before the frames key of
  // the test description.
  yaml.replace(yaml.find("frames:"), 7, "real_timeouts: true\nframes:");
  Describe(yaml);
  const ViSession vi = Slot2();
  Visa().viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
  ViByte buffer[8];
  ViUInt32 got = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Visa().viRead(vi, buffer, sizeof buffer, &got), VI_ERROR_TMO);
  // With real_timeouts set, the read returns VI_ERROR_TMO only after the full 200 ms session
  // time-out.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(FaultTest, RepliesOfNamedCommandsAreReplaced) {
  // "S3" repeated up to 5000 characters, which is what "S3" with --length 5000 must give; in the
  // same way "E" with --length 112 gives 112 E's.
  std::string overLong;
  while (overLong.size() < 5000) overLong += "S3";
  struct Case {
    std::vector<std::string> fault;
    std::string command;
    std::string reply;
  };
  // The pattern "ARCH? base,len" matches an ARCH? that is given a range, such as "ARCH?
  // 0x4020000,0x4d".
  const Case cases[] = {
      {{"reply", "ID?", "DEBUGGER 9.9 SPECIAL"}, "ID?", "DEBUGGER 9.9 SPECIAL"},
      {{"reply", "CHKS?", "Bad,0BAD"}, "CHKS?", "Bad,0BAD"},
      {{"reply", "EVMSG?", "E", "--length", "112"}, "EVMSG?", std::string(112, 'E')},
      {{"reply", "ARCH? base,len", "garbage"}, "ARCH? 0x4020000,0x4d", "garbage"},
      {{"reply", "ARCH? base,len", "S3", "--length", "5000"}, "ARCH? 0x4020000,0x4d", overLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Fault(c.fault);
    const ViSession vi = Slot2();
    EXPECT_EQ(Query(vi, c.command), c.reply);
    // The other commands keep their own replies.
    if (c.command != "ID?") {
      // A reply fault replaces only its own command's reply; ID? keeps its normal answer.
      EXPECT_EQ(Query(vi, "ID?"), "DEBUGGER 1.6");
    }
    std::string output;
    ASSERT_EQ(RunCommand({ToolPath(), "clear-faults", dir_, "MF/Slot-2"}, &output), 0) << output;
    // Closing the resource manager also closes its sessions, and rm_ is reset so the next case's
    // Slot2 opens a fresh session after the fault is cleared.
    Visa().viClose(rm_);
    rm_ = VI_NULL;
  }
}

// A reply fault with no text ends the read at once with 0 bytes and VI_SUCCESS; got starts at 99
// so the test shows it is overwritten.
TEST_F(FaultTest, EmptyReplyEndsTheReadAtOnceWithNothing) {
  Fault({"reply", "ARCH? base,len"});
  const ViSession vi = Slot2();
  EXPECT_EQ(Send(vi, "ARCH? 0x4020000,0x4d"), VI_SUCCESS);
  ViByte buffer[16];
  ViUInt32 got = 99;
  EXPECT_EQ(Visa().viRead(vi, buffer, sizeof buffer, &got), VI_SUCCESS);
  EXPECT_EQ(got, 0u);
  // Once: the next read has nothing to end.
  EXPECT_EQ(Visa().viRead(vi, buffer, sizeof buffer, &got), VI_ERROR_TMO);
}

// fail-set-attribute fails only settings of the named attribute, with VI_ERROR_NSUP_ATTR_STATE:
// without --nth every setting fails, with --nth 2 only the second does, and with --persistent the
// second and all after it fail.
TEST_F(FaultTest, SetAttributeFailsForTheNamedAttribute) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<ViStatus> statuses;  // of four settings of the time-out
  };
  const ViStatus bad = VI_ERROR_NSUP_ATTR_STATE;
  const Case cases[] = {
      {{}, {bad, bad, bad, bad}},
      {{"--nth", "2"}, {VI_SUCCESS, bad, VI_SUCCESS, VI_SUCCESS}},
      {{"--nth", "2", "--persistent"}, {VI_SUCCESS, bad, bad, bad}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> fault{"fail-set-attribute", "VI_ATTR_TMO_VALUE"};
    fault.insert(fault.end(), c.flags.begin(), c.flags.end());
    Fault(fault);
    const ViSession vi = Slot2();
    std::vector<ViStatus> statuses;
    for (int i = 0; i < 4; ++i) {
      statuses.push_back(Visa().viSetAttribute(vi, VI_ATTR_TMO_VALUE, 1000));
      // Other attributes are not counted and still set.
      EXPECT_EQ(Visa().viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_TRUE), VI_SUCCESS);
    }
    EXPECT_EQ(statuses, c.statuses);
    Visa().viClose(rm_);
    rm_ = VI_NULL;
  }
  std::string output;
  // An attribute name the tool does not accept makes it exit non-zero with this message.
  EXPECT_NE(RunCommand({ToolPath(), "fault", dir_, "MF/Slot-2", "fail-set-attribute", "VI_ATTR_NONE"}, &output), 0);
  EXPECT_NE(output.find("'VI_ATTR_NONE' is not VI_ATTR_TMO_VALUE"), std::string::npos) << output;
}

// Bit 0x0200 is high before any query; after the 0xC4FF query it stays low for at least the 1000
// ms delay.
TEST_F(FaultTest, WriteReadyRisesOnlyAfterTheDelay) {
  Fault({"write-ready-delay", "1000"});
  const ViSession vi = Slot2();
  EXPECT_NE(In16(vi, 0x0A) & 0x0200, 0);  // nothing asked yet
  EXPECT_EQ(Out16(vi, 0x0E, 0xC4FF), VI_SUCCESS);
  const auto asked = std::chrono::steady_clock::now();
  // The busy loop records that it saw the bit low at least once before it rose again.
  bool low = false;
  while ((In16(vi, 0x0A) & 0x0200) == 0) low = true;
  EXPECT_TRUE(low);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1000));
}

TEST_F(FaultTest, NewFaultsSurviveTheDescription) {
  // Faults given through the tool are written into the description, so loading it shows them;
  // --nth 3 without --persistent loads as nth 3 and not persistent.
  Fault({"reply", "EVMSG?", "Burn error"});
  Fault({"fail-set-attribute", "VI_ATTR_SEND_END_EN", "--nth", "3"});
  Fault({"write-ready-delay", "2500"});
  const Mainframe mf = Dir().Load();
  const ModuleDesc* m = mf.Find(0, 2);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->faults.replies.at("EVMSG?").text, "Burn error");
  EXPECT_EQ(m->faults.setAttribute.attribute, VI_ATTR_SEND_END_EN);
  EXPECT_EQ(m->faults.setAttribute.access.nth, 3u);
  EXPECT_FALSE(m->faults.setAttribute.access.persistent);
  EXPECT_EQ(m->faults.writeReadyDelayMs, 2500u);
}

}  // namespace
}  // namespace tavrel::sim::test

namespace tavrel::sim::test {
namespace {

// The watch on a module's accesses, for tests that act at a known step.
TEST_F(FaultTest, AccessesAreCountedIntoFiles) {
  // count-accesses keeps each kind's count in a file named frame0-slot2.writes, .registers or
  // .reads in the start directory; a file that is missing or empty reads back as "".
  Fault({"count-accesses"});
  const ViSession vi = Slot2();
  Send(vi, "*CLS");
  Send(vi, "*CLS");
  In16(vi, 0x0A);
  auto read = [&](const char* name) {
    std::ifstream in(dir_ + "/frame0-slot2." + name);
    std::string text;
    std::getline(in, text);
    return text;
  };
  EXPECT_EQ(read("writes"), "2");
  EXPECT_EQ(read("registers"), "1");
  EXPECT_EQ(read("reads"), "");
}

TEST_F(FaultTest, APausedWriteWaitsUntilItsFileIsGone) {
  // pause-write 2 and pause-read 7 are stored in the watch, and the second write then blocks after
  // creating frame0-slot2.paused containing "write 2".
  Fault({"pause-write", "2"});
  Fault({"pause-read", "7"});
  Fault({"count-accesses"});
  const Mainframe mf = Dir().Load();
  EXPECT_EQ(mf.Find(0, 2)->faults.watch.pauseWrite, 2u);
  EXPECT_EQ(mf.Find(0, 2)->faults.watch.pauseRead, 7u);
  EXPECT_TRUE(mf.Find(0, 2)->faults.watch.count);

  const ViSession vi = Slot2();
  Send(vi, "*CLS");
  const std::string paused = dir_ + "/frame0-slot2.paused";
  EXPECT_FALSE(std::filesystem::exists(paused));
  std::atomic<bool> done{false};
  // The paused write runs on its own thread because Send does not return until the paused file is
  // removed.
  std::thread writer([&] {
    Send(vi, "*CLS");
    done = true;
  });
  while (!std::filesystem::exists(paused)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The 50 ms wait checks that the write is still held after the file has appeared.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  std::ifstream in(paused);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "write 2");
  // Removing the file releases the write, and join waits for it to finish.
  std::filesystem::remove(paused);
  writer.join();
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace tavrel::sim::test
