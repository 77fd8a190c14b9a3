/*
 * Reads a stretch of a module's flash back. It sends "ARCH? first,length" with END, then reads the
 * reply in blocks of up to 32767 bytes and hands each block to the sink while the progress window
 * counts them. Reading stops when a block ends on END, when a read fails, or when an interruption
 * is asked for that the block in hand does not finish. The window closes on every way out through
 * its scoped object.
 */
#include "instrument/RangeRead.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "instrument/TransferProgress.h"
#include "instrument/WordSerialChannel.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kBlockSize = 32767;
// A read-back is as long as an archive read of the same bytes.
constexpr ViUInt32 kTimeoutMs = 180000;
constexpr char kTitlePrefix[] = "Tavrel - Verifying";

// The archive window, titled for the read-back.
class ScopedVerifyProgress {
 public:
  explicit ScopedVerifyProgress(const ModuleIdentity& device) {
    Ui().OpenArchiveProgress(ProgressTitle(kTitlePrefix, device.severalFrames,
                                           device.framenum, device.slotnum));
    Ui().SetArchiveBlockCount(0);
  }
  ~ScopedVerifyProgress() { Ui().CloseArchiveProgress(); }
  ScopedVerifyProgress(const ScopedVerifyProgress&) = delete;
  ScopedVerifyProgress& operator=(const ScopedVerifyProgress&) = delete;
};

}  // namespace

TransferResult ReadFlashRange(ModuleIdentity& device, std::uint32_t first, std::uint32_t length,
                              const ReplySink& sink) {
  char command[64];
  std::snprintf(command, sizeof command, "ARCH? 0x%X,0x%X", static_cast<unsigned>(first),
                static_cast<unsigned>(length));
  if (WordSerialChannel(device).Send(command, static_cast<std::uint16_t>(std::strlen(command))) !=
      ChannelResult::Ok) {
    ShowError(kErrSendCommand);
    return TransferResult::Failed;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBlockSize]);
  if (!buffer) {
    ShowError(kErrOutOfMemory);
    return TransferResult::Failed;
  }
  ScopedVerifyProgress window(device);
  const ViSession session = device.session;
  // Termination characters are off and END is honoured, so a read stops only at the reply's END or
  // a full buffer, not at the end of each record line.
  Visa().viSetAttribute(session, VI_ATTR_TERMCHAR_EN, VI_FALSE);
  Visa().viSetAttribute(session, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
  ViStatus status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, kTimeoutMs);
  if (ViIsError(status)) {
    ReportVisaError(kErrSetAttribute, session, status);
    return TransferResult::Failed;
  }
  bool taking = true;
  // blocks counts the reads done so far, so the window shows 1 after the first block that did not
  // end the reply.
  for (int blocks = 1;; ++blocks) {
    ViUInt32 received = 0;
    status = Visa().viRead(session, reinterpret_cast<ViPBuf>(buffer.get()), kBlockSize, &received);
    if (received > kBlockSize) received = kBlockSize;
    if (ViIsError(status)) {
      ReportVisaError(kErrReadFailed, session, status);
      return TransferResult::Failed;
    }
    // Once the sink has refused, later blocks are still read so the reply is drained, but they are
    // not handed on.
    if (taking) taking = sink(std::string_view(buffer.get(), received));
    // VI_SUCCESS means this read ended on END, so the reply is complete; any other success status,
    // such as a full buffer, goes round for another block.
    if (status == VI_SUCCESS) return TransferResult::Done;
    if (InterruptionRequested() && !WriteInHandFinishes()) {
      // The module is told to stop talking, as after a cut-off archive read;
      // the verify result says that the image was not read back.
      Visa().viClear(session);
      return TransferResult::Interrupted;
    }
    Ui().SetArchiveBlockCount(blocks);
    Ui().UpdateMainWindow();
  }
}

}  // namespace tavrel
