// The word-serial channel: open and lock, messages with and without END,
// replies, and 16-bit commands through the word-serial registers.
#include <cmath>
#include <ctime>
#include <limits>

#include "instrument/WordSerialChannel.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

// The exclusive lock is tried for only 10 ms; a module locked elsewhere is reported, but its
// session stays open.
constexpr ViUInt32 kLockTimeoutMs = 10;
constexpr ViBusAddress kResponseRegister = 0x0A;
constexpr ViBusAddress kDataLowRegister = 0x0E;
constexpr std::uint16_t kWriteReady = 0x0200;
constexpr std::uint16_t kNoError = 0x0800;  // ERR*: set while there is no error
// Write Ready is looked for in three windows of two clock seconds. std::time counts whole seconds,
// so each window lasts between just over one and two seconds, and a wait gives up after roughly
// three to six seconds.
constexpr int kWriteReadyWindows = 3;
constexpr std::time_t kWindowSeconds = 2;
constexpr double kMillisecondsPerSecond = 1000.0;
// At most 64 KiB of an over-long reply are read away.
constexpr std::size_t kDiscardChunk = 1024;
constexpr int kDiscardChunks = 64;

}  // namespace

// Returns true at once when the record says the session is open. lockStatus is written only when a
// session is newly opened, and an empty device name fails without a report.
bool WordSerialChannel::Open(ViStatus& lockStatus) {
  ModuleIdentity& m = module_;
  if (m.isOpen) return true;
  m.isOpen = 0;
  if (m.devname[0] == '\0') return false;
  ViStatus status = Visa().viOpen(g_viDefaultRM, m.devname, VI_NO_LOCK, 0, &m.session);
  if (ViIsError(status)) {
    ReportVisaError(kErrOpenInstrument, g_viDefaultRM, status);
    return false;
  }
  m.isOpen = 1;
  // A failed lock still returns true: the status goes back through lockStatus, and the record's
  // locked flag reads 0.
  status = Visa().viLock(m.session, VI_EXCLUSIVE_LOCK, kLockTimeoutMs, nullptr, nullptr);
  if (ViIsError(status)) {
    ReportVisaError(kErrInstrumentLocked, m.session, status);
    m.locked = 0;
  } else {
    m.locked = 1;
  }
  lockStatus = status;
  return true;
}

ChannelResult WordSerialChannel::Write(const char* message, std::uint16_t length, ViBoolean end) {
  const ViSession session = module_.session;
  // END and the time-out are set again on each write because session attributes persist; otherwise
  // a setting left by another user of the session, such as the range read's own time-out, would
  // govern this write.
  ViStatus status = Visa().viSetAttribute(session, VI_ATTR_SEND_END_EN, end);
  if (ViIsError(status)) {
    ReportVisaError(kErrSetAttribute, session, status);
    return ChannelResult::Failed;
  }
  status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, static_cast<ViUInt32>(module_.timeout));
  if (ViIsError(status)) {
    ReportVisaError(kErrSetAttribute, session, status);
    return ChannelResult::Failed;
  }
  ViUInt32 written = 0;
  status = Visa().viWrite(session, reinterpret_cast<ViConstBuf>(message), length, &written);
  if (ViIsError(status)) {
    ReportVisaError(kErrWriteFailed, session, status);
    return ChannelResult::Failed;
  }
  return ChannelResult::Ok;
}

ChannelResult WordSerialChannel::Send(const char* message, std::uint16_t length) {
  return Write(message, length, VI_TRUE);
}

ChannelResult WordSerialChannel::SendNoEnd(const char* message, std::uint16_t length) {
  return Write(message, length, VI_FALSE);
}

ChannelResult WordSerialChannel::Read(char* buffer, std::int16_t maxCount, std::uint16_t& count) {
  count = 0;
  // A negative count would widen to a huge one and let the library write
  // past the buffer.
  if (maxCount < 0) return ChannelResult::Failed;
  const ViSession session = module_.session;
  if (ViIsError(Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, static_cast<ViUInt32>(module_.timeout))))
    return ChannelResult::Failed;
  ViUInt32 received = 0;
  const ViStatus status = Visa().viRead(session, reinterpret_cast<ViPBuf>(buffer),
                                        static_cast<ViUInt32>(maxCount), &received);
  // A library that reports more than it was given room for must not make
  // the caller terminate the text past its buffer.
  count = static_cast<std::uint16_t>(received < static_cast<ViUInt32>(maxCount) ? received : maxCount);
  // VI_SUCCESS_MAX_CNT means the buffer filled before END, so more of the reply is waiting;
  // DiscardRestOfReply keeps reading on this result.
  if (status == VI_SUCCESS) return ChannelResult::Ok;
  if (status == VI_SUCCESS_MAX_CNT) return ChannelResult::ReplyLongerThanBuffer;
  return ChannelResult::Failed;
}

ChannelResult WordSerialChannel::WaitWriteReady(std::uint16_t& response) {
  const ViSession session = module_.session;
  // The register is read before the clock is checked, so response holds the latest value even when
  // the wait fails. A value read after its window has run out is not tested, and the next window
  // reads afresh.
  for (int window = 0; window < kWriteReadyWindows; ++window) {
    const std::time_t start = std::time(nullptr);
    for (;;) {
      ViUInt16 value = 0;
      const ViStatus status = Visa().viIn16(session, VI_A16_SPACE, kResponseRegister, &value);
      response = value;
      if (ViIsError(status)) {
        ReportVisaError(kErrWordSerialInput, session, status);
        return ChannelResult::Failed;
      }
      // Whole seconds of wall-clock time, as the modules' firmware expects.
      if (std::time(nullptr) - start >= kWindowSeconds) break;
      if (value & kWriteReady) return ChannelResult::Ok;
    }
  }
  ShowWarning(kErrWordSerialTimeout);
  return ChannelResult::Failed;
}

ChannelResult WordSerialChannel::Query(std::uint16_t command, std::uint16_t* answer) {
  // Only message-based modules take word-serial commands; others fail without a report.
  if (!module_.messageBased) return ChannelResult::Failed;
  const ViSession session = module_.session;
  std::uint16_t response = 0;
  if (WaitWriteReady(response) != ChannelResult::Ok) return ChannelResult::Failed;
  ViStatus status = Visa().viOut16(session, VI_A16_SPACE, kDataLowRegister, command);
  if (ViIsError(status)) {
    ReportVisaError(kErrWordSerialOutput, session, status);
    return ChannelResult::Failed;
  }
  if (WaitWriteReady(response) != ChannelResult::Ok) return ChannelResult::Failed;
  // ERR* is active low: with kNoError set the command was accepted; when it is cleared the module
  // flagged an error, and the query fails unreported.
  if (!(response & kNoError)) return ChannelResult::Failed;
  if (answer == nullptr) return ChannelResult::Ok;
  // The protocol waits for Write Ready, not Read Ready, before the answer.
  if (WaitWriteReady(response) != ChannelResult::Ok) return ChannelResult::Failed;
  ViUInt16 value = 0;
  status = Visa().viIn16(session, VI_A16_SPACE, kDataLowRegister, &value);
  if (ViIsError(status)) {
    ReportVisaError(kErrWordSerialInput, session, status);
    return ChannelResult::Failed;
  }
  *answer = value;
  return ChannelResult::Ok;
}

// Stops at the first read that reaches END or fails; a reply still running after 64 chunks is left
// unread.
void WordSerialChannel::DiscardRestOfReply() {
  char rest[kDiscardChunk];
  for (int chunk = 0; chunk < kDiscardChunks; ++chunk) {
    std::uint16_t count = 0;
    if (Read(rest, static_cast<std::int16_t>(sizeof rest), count) != ChannelResult::ReplyLongerThanBuffer)
      return;
  }
}

// Milliseconds to seconds: 1500 gives 1.5.
double WordSerialChannel::GetTimeoutSeconds() const { return module_.timeout / kMillisecondsPerSecond; }

void WordSerialChannel::SetTimeoutSeconds(double seconds) {
  std::int32_t& timeout = module_.timeout;
  // Truncated toward zero, so 1.0009 seconds becomes 1000 ms. 3,000,000 seconds is 3e9 ms, above
  // the limit, so the time-out becomes 2147483647, and NaN gives 0.
  const double ms = std::trunc(seconds * kMillisecondsPerSecond);
  // Held to the field's range: converting an out-of-range double is undefined.
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  if (std::isnan(ms)) timeout = 0;
  else if (ms > kMax) timeout = std::numeric_limits<std::int32_t>::max();
  else if (ms < kMin) timeout = std::numeric_limits<std::int32_t>::min();
  else timeout = static_cast<std::int32_t>(ms);
}

}  // namespace tavrel
