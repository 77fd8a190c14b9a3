// Message commands and the read rules of VISA (END, termination character,
// buffer full, time-out).
#include "SimFixture.h"
#include "model/MainframeFile.h"

namespace tavrel::sim::test {
namespace {

using MessageTest = SimTest;

TEST_F(MessageTest, IdAnswersDebuggerOrApplicationText) {
  // ID? answers from the debugger or from the application text, depending on the module's mode.
  // Slot 2 is in debug mode, and slot 4 runs its application with firmware 2.1 filled in.
  EXPECT_EQ(Query(Open("VXI0::16::INSTR"), "ID?"), "DEBUGGER 1.6");
  EXPECT_EQ(Query(Open("VXI0::32::INSTR"), "ID?"), "XQV-102 SOURCE 2.1");
  EXPECT_EQ(Query(Open("VXI1::24::INSTR"), "ID?\r\n"), "DEBUGGER 2.0");  // line end ignored
}

TEST_F(MessageTest, CommandArrivesOnlyWithEnd) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // "I" without END stays pending and produces no reply. "D?" with END completes it to "ID?".
  EXPECT_EQ(Send(vi, "I", false), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(Receive(vi, &status), "");
  EXPECT_EQ(status, VI_ERROR_TMO);
  EXPECT_EQ(Send(vi, "D?", true), VI_SUCCESS);
  EXPECT_EQ(Receive(vi, &status), "DEBUGGER 1.6");
  EXPECT_EQ(status, VI_SUCCESS);
}

TEST_F(MessageTest, EventQueueReportsOldestFirstAndClsEmptiesIt) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // Events queue in order and each EVMSG? takes the oldest. An empty queue answers a fixed text.
  EXPECT_EQ(Query(vi, "EVMSG?"), "No events to report - queue empty");
  Send(vi, "FROB");
  Send(vi, "TWIDDLE 3");
  EXPECT_EQ(Query(vi, "EVMSG?"), "Unknown command: FROB");
  EXPECT_EQ(Query(vi, "EVMSG?"), "Unknown command: TWIDDLE 3");
  EXPECT_EQ(Query(vi, "EVMSG?"), "No events to report - queue empty");
  Send(vi, "FROB");
  Send(vi, "*CLS");
  EXPECT_EQ(Query(vi, "EVMSG?"), "No events to report - queue empty");
}

TEST_F(MessageTest, ApplicationRefusesDebuggerCommands) {
  const ViSession vi = Open("VXI0::32::INSTR");
  // The application turns ERASE into an event, while ARCH? gets no reply at all, so the read times
  // out.
  Send(vi, "ERASE 0x4200000,0x100");
  EXPECT_EQ(Query(vi, "EVMSG?"), "Command needs the debugger: ERASE");
  Send(vi, "ARCH?");
  ViStatus status = VI_SUCCESS;
  Receive(vi, &status);
  EXPECT_EQ(status, VI_ERROR_TMO);
}

TEST_F(MessageTest, DebugSwitchesToTheDebuggerAndIsRemembered) {
  const ViSession vi = Open("VXI0::32::INSTR");
  EXPECT_EQ(Send(vi, "DEBUG"), VI_SUCCESS);
  EXPECT_EQ(Query(vi, "ID?"), "DEBUGGER 1.4");
  // The new mode is written to the description: slot 4 is now Debug, and slot 2, already in debug
  // mode, is unchanged.
  EXPECT_EQ(Dir().Load().Find(0, 4)->mode, Mode::Debug);
  EXPECT_EQ(Dir().Load().Find(0, 2)->mode, Mode::Debug);
}

TEST_F(MessageTest, ModuleWithoutDebuggerDoesNotKnowDebug) {
  std::string yaml = kTestMainframe;
  // Appended to frame 1's module list with no debugger entry; slot 5 there is logical address 40.
  yaml += "      - {slot: 5, manufacturer_id: 3000, model_code: 0x210, application: ACME DMM}\n";
  Describe(yaml);
  const ViSession vi = Open("VXI1::40::INSTR");
  Send(vi, "DEBUG");
  EXPECT_EQ(Query(vi, "EVMSG?"), "Unknown command: DEBUG");
  EXPECT_EQ(Query(vi, "ID?"), "ACME DMM");
  EXPECT_EQ(Dir().Load().Find(1, 5)->mode, Mode::Application);
}

TEST_F(MessageTest, ReadHonoursCountEndAndTerminationCharacter) {
  const ViSession vi = Open("VXI0::16::INSTR");
  ViByte buffer[64];
  ViUInt32 got = 0;
  // "DEBUGGER 1.6" is 12 bytes: 5 + 5 + 2.
  Send(vi, "ID?");
  // viRead returns VI_SUCCESS_MAX_CNT while the buffer fills before the reply ends, and VI_SUCCESS
  // only with the part that ends it.
  EXPECT_EQ(Visa().viRead(vi, buffer, 5, &got), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(Visa().viRead(vi, buffer, 5, &got), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(Visa().viRead(vi, buffer, 5, &got), VI_SUCCESS);
  EXPECT_EQ(got, 2u);
  // Once the reply is used up, a further read times out with nothing read.
  EXPECT_EQ(Visa().viRead(vi, buffer, 5, &got), VI_ERROR_TMO);
  EXPECT_EQ(got, 0u);

  // Exactly the reply's length: END wins over a full buffer.
  Send(vi, "ID?");
  EXPECT_EQ(Visa().viRead(vi, buffer, 12, &got), VI_SUCCESS);
  EXPECT_EQ(got, 12u);

  // Termination character.
  Visa().viSetAttribute(vi, VI_ATTR_TERMCHAR, 'G');
  Visa().viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  Send(vi, "ID?");
  // With 'G' as termination character, "DEBUGGER 1.6" splits into "DEBUG", "G" and "ER 1.6". The
  // last part ends at END with VI_SUCCESS.
  EXPECT_EQ(Visa().viRead(vi, buffer, sizeof buffer, &got), VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "DEBUG");
  EXPECT_EQ(Visa().viRead(vi, buffer, sizeof buffer, &got), VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "G");
  EXPECT_EQ(Visa().viRead(vi, buffer, sizeof buffer, &got), VI_SUCCESS);
  Visa().viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_FALSE);

  // With END suppressed the read waits for more and times out.
  Visa().viSetAttribute(vi, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
  Send(vi, "ID?");
  // All 12 bytes arrive, but without END the read ends by time-out. The setting stays on for the
  // rest of this session.
  EXPECT_EQ(Visa().viRead(vi, buffer, sizeof buffer, &got), VI_ERROR_TMO);
  EXPECT_EQ(got, 12u);
}

TEST_F(MessageTest, NewCommandDropsAnUnreadReplyAndClearDropsEverything) {
  const ViSession vi = Open("VXI0::16::INSTR");
  Send(vi, "ID?");
  // The unread ID? reply is dropped, so CHKS? gets its own reply.
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 5), "Good,");
  Send(vi, "ID?");
  // viClear drops the reply of a command already sent, so the read times out.
  EXPECT_EQ(Visa().viClear(vi), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  Receive(vi, &status);
  EXPECT_EQ(status, VI_ERROR_TMO);
}

}  // namespace
}  // namespace tavrel::sim::test
