// The module command set carried by plain messages: the debug-mode test,
// the switch into debug mode, status clear, checksum and event queries.
#include <cstring>

#include "instrument/DebuggerIdentity.h"
#include "instrument/ModuleCommands.h"
#include "instrument/ModuleEvents.h"
#include "instrument/WordSerialChannel.h"
#include "platform/Clock.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "visa/AttributeRead.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kIdentityTimeoutMs = 5000;
constexpr std::size_t kIdentityReplySize = 1024;
constexpr std::uint32_t kDebugRestartMs = 3000;
constexpr char kEmptyQueue[] = "No events to report - queue empty";

ViStatus WriteText(ViSession session, const char* text, ViUInt32& written) {
  written = 0;
  return Visa().viWrite(session, reinterpret_cast<ViConstBuf>(text),
                        static_cast<ViUInt32>(std::strlen(text)), &written);
}

// The checksum query itself.
ModuleCommands::Checksum AskChecksum(ModuleIdentity& module, char* checksumText) {
  using Checksum = ModuleCommands::Checksum;
  // The caller sees an empty text on every failure path.
  checksumText[0] = '\0';
  WordSerialChannel channel(module);
  if (channel.Send("CHKS?", 5) != ChannelResult::Ok) {
    ShowError(kErrSendCommand);
    return Checksum::NoReply;
  }
  // One byte more than the read may fill leaves room for the terminator.
  char reply[kChecksumTextSize + 1] = {};
  std::uint16_t count = 0;
  if (channel.Read(reply, static_cast<std::int16_t>(kChecksumTextSize), count) != ChannelResult::Ok) {
    ShowError(kErrReadFailed);
    return Checksum::NoReply;
  }
  // The count is clamped again, so a count above the limit cannot index past the buffer.
  reply[count < kChecksumTextSize ? count : kChecksumTextSize] = '\0';
  const bool good = std::strstr(reply, "Good") != nullptr;
  // The reply holds at most 128 characters, so what follows its first
  // comma always fits the caller's 128 bytes with the terminator.
  if (const char* comma = std::strchr(reply, ','); comma != nullptr) {
    std::strncpy(checksumText, comma + 1, kChecksumTextSize - 1);
    checksumText[kChecksumTextSize - 1] = '\0';
  }
  // "Good" is tested first, so a reply that contains both words counts as good.
  if (good) return Checksum::Good;
  // A reply that says neither is no word on the image.
  return std::strstr(reply, "Bad") != nullptr ? Checksum::Bad : Checksum::NoReply;
}

}  // namespace

// Steps run in this order: save the session time-out, set 5 s with END enabled, clear the device
// and its status, send "ID?", read the reply, then restore the time-out. On a time-out reply, the
// function returns before the saved value is set back.
bool ModuleCommands::TestForDebugMode() {
  ModuleIdentity& m = module_;
  const ViSession session = m.session;
  m.debugMode = 0;
  ViUInt32 savedTimeout = kIdentityTimeoutMs;
  // If the current time-out cannot be read, the 5 s value is what is put back later.
  if (ViIsError(GetAttribute(session, VI_ATTR_TMO_VALUE, savedTimeout)))
    savedTimeout = kIdentityTimeoutMs;

  ViStatus status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, kIdentityTimeoutMs);
  if (!ViIsError(status)) status = Visa().viSetAttribute(session, VI_ATTR_SEND_END_EN, VI_TRUE);
  if (ViIsError(status)) {
    ReportVisaError(kErrSetAttribute, session, status);
    return false;
  }

  Visa().viClear(session);
  ClearStatus();

  ViUInt32 written = 0;
  status = WriteText(session, "ID?", written);
  // "ID?" is three bytes, so a partial write counts as a failure.
  if (status != VI_SUCCESS || written < 3) {
    ReportVisaError(kErrWriteFailed, session, status);
    return false;
  }

  char reply[kIdentityReplySize + 1] = {};
  ViUInt32 received = 0;
  const ViStatus readStatus = Visa().viRead(session, reinterpret_cast<ViPBuf>(reply),
                                            kIdentityReplySize, &received);
  if (readStatus == VI_ERROR_TMO) {
    // A module that does not answer is left clean for the next command.
    WriteText(session, "*CLS", written);
    Visa().viClear(session);
    return false;
  }
  // The time-out is restored before the read status is judged, so a failed read still gets the
  // saved time-out back.
  status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, savedTimeout);
  if (ViIsError(status)) {
    ReportVisaError(kErrSetAttribute, session, status);
    return false;
  }
  if (ViIsError(readStatus)) {
    ReportVisaError(kErrReadFailed, session, readStatus);
    return false;
  }

  // The buffer holds kIdentityReplySize + 1 bytes, so even a full 1024-byte reply gets its
  // terminator.
  reply[received < kIdentityReplySize ? received : kIdentityReplySize] = '\0';
  bool result = false;
  if (ParseDebuggerReply(reply, m.debuggerGeneration, m.debuggerVersion)) {
    result = true;
    m.imageBase = ImageBaseFor(m.debuggerGeneration, m.debuggerVersion);
    // The last byte of imageBaseName is never written here, so its zero from the record's
    // initializer ends the name.
    std::strncpy(m.imageBaseName, ImageBaseNameFor(m.debuggerGeneration, m.debuggerVersion),
                 sizeof m.imageBaseName - 1);
  }
  // The device is cleared whether or not the reply named a debugger.
  Visa().viClear(session);
  // debugMode stays 0 on every early return, because it was reset at entry.
  m.debugMode = result ? 1 : 0;
  return result;
}

// The result is not reported, so the caller decides what a failure means.
bool ModuleCommands::ClearStatus() {
  ViUInt32 written = 0;
  return !ViIsError(WriteText(module_.session, "*CLS", written));
}

bool ModuleCommands::QueryChecksum(char* checksumText) {
  // Bad and NoReply both give false; callers that must tell them apart use CheckChecksum.
  return CheckChecksum(checksumText) == Checksum::Good;
}

ModuleCommands::Checksum ModuleCommands::CheckChecksum(char* checksumText) {
  // Every answer, including a missing reply, is published to the observers after the text is
  // filled.
  const Checksum result = AskChecksum(module_, checksumText);
  ChecksumReading reading;
  reading.result = result == Checksum::Good  ? ChecksumResult::Good
                   : result == Checksum::Bad ? ChecksumResult::Bad
                                             : ChecksumResult::NoReply;
  // The published value uses the escaped, trimmed text, while checksumText keeps the raw bytes.
  reading.value = ChecksumValueText(checksumText);
  PublishChecksumReading(module_, reading);
  return result;
}

bool ModuleCommands::QueryEventMessage(char* eventText) {
  eventText[0] = '\0';
  WordSerialChannel channel(module_);
  if (channel.Send("EVMSG?", 6) != ChannelResult::Ok) {
    ShowError(kErrEventQuery);
    return false;
  }
  std::uint16_t count = 0;
  // Reads at most 100 bytes into the 101-byte buffer, leaving room for the terminator.
  constexpr std::int16_t kMax = static_cast<std::int16_t>(kEventTextSize - 1);
  const ChannelResult result = channel.Read(eventText, kMax, count);
  // Only an outright failure is an error; a reply longer than the buffer still counts as an
  // answer.
  if (result == ChannelResult::Failed) {
    eventText[0] = '\0';
    ShowError(kErrEventQuery);
    return false;
  }
  eventText[count < kMax ? count : kMax] = '\0';
  // A longer event text is still the module's answer: it is shown cut to
  // the buffer, and the rest is read away so the next reply starts clean.
  if (result == ChannelResult::ReplyLongerThanBuffer) channel.DiscardRestOfReply();
  return true;
}

bool SetDebugMode(ViSession session) {
  // The wait cursor stays up through the 3000 ms sleep while the module restarts.
  ScopedWaitCursor waitCursor;
  ViUInt32 written = 0;
  if (ViIsError(WriteText(session, "DEBUG", written))) {
    MessageBoxContent box;
    box.text = "Tavrel: failed to set Vilk Debug mode";
    box.caption = "Tavrel -- Error";
    Ui().ShowMessageBox(box);
    return false;
  }
  // The module restarts into its debugger; nothing is handled meanwhile.
  SleepMilliseconds(kDebugRestartMs);
  return true;
}

bool CheckEventMessage(const char* eventText) {
  // Only the sentence's characters are compared, not its terminator, so trailing line ends after
  // it still count as an empty queue.
  if (std::strncmp(eventText, kEmptyQueue, sizeof kEmptyQueue - 1) == 0) return true;
  ShowErrorWithText(kMsgInstrumentStatus, eventText);
  return false;
}

}  // namespace tavrel
