// The word-serial channel: open and lock, messages with and without END,
// replies, and 16-bit commands through the word-serial registers.
#include <cmath>
#include <ctime>
#include <limits>

#include "instrument/Instrument.h"
#include "report/ErrorReporting.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kLockTimeoutMs = 10;
constexpr ViBusAddress kResponseRegister = 0x0A;
constexpr ViBusAddress kDataLowRegister = 0x0E;
constexpr std::uint16_t kWriteReady = 0x0200;
constexpr std::uint16_t kNoError = 0x0800;  // ERR*: set while there is no error
constexpr int kWriteReadyWindows = 3;
constexpr std::time_t kWindowSeconds = 2;
constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

int CInstrument::Open(ViStatus& lockStatus) {
  if (isOpen) return 1;
  isOpen = 0;
  if (devname[0] == '\0') return 0;
  ViStatus status = Visa().viOpen(g_viDefaultRM, devname, VI_NO_LOCK, 0, &session);
  if (ViIsError(status)) {
    ReportVisaError(144, g_viDefaultRM, status);
    return 0;
  }
  isOpen = 1;
  status = Visa().viLock(session, VI_EXCLUSIVE_LOCK, kLockTimeoutMs, nullptr, nullptr);
  if (ViIsError(status)) {
    ReportVisaError(181, session, status);
    locked = 0;
  } else {
    locked = 1;
  }
  lockStatus = status;
  return 1;
}

int CInstrument::Send(const char* message, std::uint16_t length, ViBoolean end) {
  ViStatus status = Visa().viSetAttribute(session, VI_ATTR_SEND_END_EN, end);
  if (ViIsError(status)) {
    ReportVisaError(150, session, status);
    return -1;
  }
  status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, static_cast<ViUInt32>(timeout));
  if (ViIsError(status)) {
    ReportVisaError(150, session, status);
    return -1;
  }
  ViUInt32 written = 0;
  status = Visa().viWrite(session, reinterpret_cast<ViConstBuf>(message), length, &written);
  if (ViIsError(status)) {
    ReportVisaError(148, session, status);
    return -1;
  }
  return 0;
}

int CInstrument::SendMsg(const char* message, std::uint16_t length) {
  return Send(message, length, VI_TRUE);
}

int CInstrument::SendMsgNoEnd(const char* message, std::uint16_t length) {
  return Send(message, length, VI_FALSE);
}

int CInstrument::ReadMsg(char* buffer, std::int16_t maxCount, std::uint16_t& count) {
  count = 0;
  // A negative count would widen to a huge one and let the library write
  // past the buffer.
  if (maxCount < 0) return -1;
  if (ViIsError(Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, static_cast<ViUInt32>(timeout))))
    return -1;
  ViUInt32 received = 0;
  const ViStatus status = Visa().viRead(session, reinterpret_cast<ViPBuf>(buffer),
                                        static_cast<ViUInt32>(maxCount), &received);
  // A library that reports more than it was given room for must not make
  // the caller terminate the text past its buffer.
  count = static_cast<std::uint16_t>(received < static_cast<ViUInt32>(maxCount) ? received : maxCount);
  if (status == VI_SUCCESS) return 0;
  if (status == VI_SUCCESS_MAX_CNT) return kReplyLongerThanBuffer;
  return -1;
}

int CInstrument::WaitWriteReady(std::uint16_t& response) {
  for (int window = 0; window < kWriteReadyWindows; ++window) {
    const std::time_t start = std::time(nullptr);
    for (;;) {
      ViUInt16 value = 0;
      const ViStatus status = Visa().viIn16(session, VI_A16_SPACE, kResponseRegister, &value);
      response = value;
      if (ViIsError(status)) {
        ReportVisaError(141, session, status);
        return -1;
      }
      // Whole seconds of wall-clock time, as the modules' firmware expects.
      if (std::time(nullptr) - start >= kWindowSeconds) break;
      if (value & kWriteReady) return 0;
    }
  }
  ShowWarning(143);
  return -1;
}

int CInstrument::WordSerialQuery(std::uint16_t command, std::uint16_t* answer) {
  if (!messageBased) return -1;
  std::uint16_t response = 0;
  if (WaitWriteReady(response) != 0) return -1;
  ViStatus status = Visa().viOut16(session, VI_A16_SPACE, kDataLowRegister, command);
  if (ViIsError(status)) {
    ReportVisaError(142, session, status);
    return -1;
  }
  if (WaitWriteReady(response) != 0) return -1;
  if (!(response & kNoError)) return -1;
  if (answer == nullptr) return 0;
  // The protocol waits for Write Ready, not Read Ready, before the answer.
  if (WaitWriteReady(response) != 0) return -1;
  ViUInt16 value = 0;
  status = Visa().viIn16(session, VI_A16_SPACE, kDataLowRegister, &value);
  if (ViIsError(status)) {
    ReportVisaError(141, session, status);
    return -1;
  }
  *answer = value;
  return 0;
}

double CInstrument::GetTimeoutSeconds() const { return timeout / kMillisecondsPerSecond; }

void CInstrument::SetTimeoutSeconds(double seconds) {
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
