// The module command set carried by plain messages: the debug-mode test,
// the switch into debug mode, status clear, checksum and event queries.
#include <cstring>

#include "instrument/DebuggerIdentity.h"
#include "instrument/Instrument.h"
#include "platform/Clock.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "visa/AttributeRead.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kIdentityTimeoutMs = 5000;
constexpr std::size_t kIdentityReplySize = 1024;
constexpr std::uint32_t kDebugRestartMs = 3000;
constexpr char kEmptyQueue[] = "No events to report - queue empty";
// At most 64 KiB of an over-long reply are read away.
constexpr std::size_t kDiscardChunk = 1024;
constexpr int kDiscardChunks = 64;

ViStatus WriteText(ViSession session, const char* text, ViUInt32& written) {
  written = 0;
  return Visa().viWrite(session, reinterpret_cast<ViConstBuf>(text),
                        static_cast<ViUInt32>(std::strlen(text)), &written);
}

}  // namespace

int CInstrument::TestForDebugMode() {
  debugMode = 0;
  ViUInt32 savedTimeout = kIdentityTimeoutMs;
  if (ViIsError(GetAttribute(session, VI_ATTR_TMO_VALUE, savedTimeout)))
    savedTimeout = kIdentityTimeoutMs;

  ViStatus status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, kIdentityTimeoutMs);
  if (!ViIsError(status)) status = Visa().viSetAttribute(session, VI_ATTR_SEND_END_EN, VI_TRUE);
  if (ViIsError(status)) {
    ReportVisaError(150, session, status);
    return 0;
  }

  Visa().viClear(session);
  ClearStatus();

  ViUInt32 written = 0;
  status = WriteText(session, "ID?", written);
  if (status != VI_SUCCESS || written < 3) {
    ReportVisaError(148, session, status);
    return 0;
  }

  char reply[kIdentityReplySize + 1] = {};
  ViUInt32 received = 0;
  const ViStatus readStatus = Visa().viRead(session, reinterpret_cast<ViPBuf>(reply),
                                            kIdentityReplySize, &received);
  if (readStatus == VI_ERROR_TMO) {
    // A module that does not answer is left clean for the next command.
    WriteText(session, "*CLS", written);
    Visa().viClear(session);
    return 0;
  }
  status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, savedTimeout);
  if (ViIsError(status)) {
    ReportVisaError(150, session, status);
    return 0;
  }
  if (ViIsError(readStatus)) {
    ReportVisaError(149, session, readStatus);
    return 0;
  }

  reply[received < kIdentityReplySize ? received : kIdentityReplySize] = '\0';
  int result = 0;
  if (ParseDebuggerReply(reply, debuggerGeneration, debuggerVersion)) {
    result = 1;
    imageBase = ImageBaseFor(debuggerGeneration, debuggerVersion);
    std::strncpy(imageBaseName, ImageBaseNameFor(debuggerGeneration, debuggerVersion),
                 sizeof imageBaseName - 1);
  }
  Visa().viClear(session);
  debugMode = result;
  return result;
}

int CInstrument::ClearStatus() {
  ViUInt32 written = 0;
  return ViIsError(WriteText(session, "*CLS", written)) ? 0 : 1;
}

int CInstrument::QueryChecksum(char* checksumText) {
  checksumText[0] = '\0';
  if (SendMsg("CHKS?", 5) != 0) {
    ShowError(160);
    return 0;
  }
  char reply[kChecksumTextSize + 1] = {};
  std::uint16_t count = 0;
  if (ReadMsg(reply, static_cast<std::int16_t>(kChecksumTextSize), count) != 0) {
    ShowError(149);
    return 0;
  }
  reply[count < kChecksumTextSize ? count : kChecksumTextSize] = '\0';
  const int good = std::strstr(reply, "Good") != nullptr ? 1 : 0;
  // The reply holds at most 128 characters, so what follows its first
  // comma always fits the caller's 128 bytes with the terminator.
  if (const char* comma = std::strchr(reply, ','); comma != nullptr) {
    std::strncpy(checksumText, comma + 1, kChecksumTextSize - 1);
    checksumText[kChecksumTextSize - 1] = '\0';
  }
  return good;
}

int CInstrument::QueryEventMessage(char* eventText) {
  eventText[0] = '\0';
  if (SendMsg("EVMSG?", 6) != 0) {
    ShowError(161);
    return 0;
  }
  std::uint16_t count = 0;
  constexpr std::int16_t kMax = static_cast<std::int16_t>(kEventTextSize - 1);
  const int result = ReadMsg(eventText, kMax, count);
  if (result < 0 && result != kReplyLongerThanBuffer) {
    eventText[0] = '\0';
    ShowError(161);
    return 0;
  }
  eventText[count < kMax ? count : kMax] = '\0';
  // A longer event text is still the module's answer: it is shown cut to
  // the buffer, and the rest is read away so the next reply starts clean.
  if (result == kReplyLongerThanBuffer) DiscardRestOfReply();
  return 1;
}

void CInstrument::DiscardRestOfReply() {
  char rest[kDiscardChunk];
  for (int chunk = 0; chunk < kDiscardChunks; ++chunk) {
    std::uint16_t count = 0;
    if (ReadMsg(rest, static_cast<std::int16_t>(sizeof rest), count) != kReplyLongerThanBuffer) return;
  }
}

int SetDebugMode(ViSession session) {
  ScopedWaitCursor waitCursor;
  ViUInt32 written = 0;
  if (ViIsError(WriteText(session, "DEBUG", written))) {
    MessageBoxContent box;
    box.text = "Tavrel: failed to set Vilk Debug mode";
    box.caption = "Tavrel -- Error";
    Ui().ShowMessageBox(box);
    return -1;
  }
  // The module restarts into its debugger; nothing is handled meanwhile.
  SleepMilliseconds(kDebugRestartMs);
  return 0;
}

int CheckEventMessage(const char* eventText) {
  if (std::strncmp(eventText, kEmptyQueue, sizeof kEmptyQueue - 1) == 0) return 1;
  ShowErrorWithText(177, eventText);
  return 0;
}

}  // namespace tavrel
