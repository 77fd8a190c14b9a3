// The firmware send: a .LOD file checked against the module, the module's
// image range erased, then "BURN " and the file's body in blocks, and the
// module's event message at the end.
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "instrument/FirmwareSender.h"
#include "instrument/ModuleCommands.h"
#include "instrument/SendFileCheck.h"
#include "instrument/TransferProgress.h"
#include "instrument/WordSerialChannel.h"
#include "lodfile/FileHeader.h"
#include "platform/Clock.h"
#include "platform/Interruption.h"
#include "platform/StdioFile.h"
#include "port/KeyboardWait.h"
#include "port/MainWindowDisabled.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kBurnTimeoutMs = 120000;
// The block size is halved while memory is short, but never to this or less.
constexpr std::size_t kSmallestBlockLimit = 1024;
constexpr std::size_t kEventBufferSize = 1024;
static_assert(kEventBufferSize >= kEventTextSize);

constexpr char kBurnCommand[] = "BURN ";

// The largest send buffer that can be had, or none.
std::unique_ptr<char[]> AllocateSendBuffer(std::size_t& size) {
  for (size = kSendBlockSize;; size /= 2) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (buffer || size / 2 <= kSmallestBlockLimit) return buffer;
  }
}

// What the burn holds up while it runs (the file, the wait cursor, the load
// window), put away on every way out in the reverse order of taking, or
// early, in the order a message after it needs.
class BurnScope {
 public:
  BurnScope() = default;
  ~BurnScope() = default;
  BurnScope(const BurnScope&) = delete;
  BurnScope& operator=(const BurnScope&) = delete;

  UniqueFile& File() { return file_; }
  void BeginWait() { waitCursor_.emplace(); }
  void EndWait() { waitCursor_.reset(); }
  ScopedLoadProgress& OpenProgress(const ModuleIdentity& module) {
    return progress_.emplace(module.framenum, module.slotnum, module.severalFrames, kSendBarColour,
                             kSendingActivity);
  }
  // Before a VISA error's dialog: the window is closed before it opens.
  void CloseBeforeVisaError() {
    EndWait();
    file_.reset();
    progress_.reset();
  }
  // After the last block, before the module's word on the burn.
  void CloseAfterBurn() {
    file_.reset();
    progress_.reset();
    EndWait();
  }

 private:
  UniqueFile file_;
  std::optional<ScopedWaitCursor> waitCursor_;
  std::optional<ScopedLoadProgress> progress_;
};

}  // namespace

TransferResult FirmwareSender::ArchiveFileToInst(const std::string& path, int mode, int accessLevel,
                                                 bool* erased) {
  constexpr TransferResult kFailed = TransferResult::Failed;
  if (erased != nullptr) *erased = false;
  const ViSession session = module_.session;
  try {
    BurnScope burn;
    UniqueFile& file = burn.File();
    CFileHeader checked;
    file = OpenFileForSend(module_, path, mode, accessLevel, checked);
    if (!file) return kFailed;

    // Once a stop was asked for, nothing more is erased.
    if (InterruptionRequested()) return TransferResult::Interrupted;
    burn.BeginWait();
    ModuleCommands commands(module_);
    std::int32_t eraseLength = 0;
    if (erased != nullptr) *erased = true;
    if (!commands.EraseFlash(eraseLength, file.get())) return kFailed;

    // The erase read into the body: start again after the header.
    file = OpenFile(path, "rb");
    if (!file) {
      const int error = errno;
      burn.EndWait();
      ShowFileError(kErrOpenFile, path, error);
      return kFailed;
    }
    {
      CFileHeader header;
      if (!header.ReadHeader(file.get())) return kFailed;
    }

    burn.OpenProgress(module_).SetPercent(0.0f);
    PumpKeyboardMessages();

    auto failVisa = [&](unsigned code, ViStatus status) {
      burn.CloseBeforeVisaError();
      ReportVisaError(code, session, status);
      return kFailed;
    };
    ViStatus status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, kBurnTimeoutMs);
    if (ViIsError(status)) return failVisa(kErrSetAttribute, status);
    Visa().viSetAttribute(session, VI_ATTR_SEND_END_EN, VI_FALSE);
    ViUInt32 written = 0;
    status = Visa().viWrite(session, reinterpret_cast<ViConstBuf>(kBurnCommand),
                            sizeof kBurnCommand - 1, &written);
    if (ViIsError(status)) return failVisa(kErrWriteFailed, status);

    std::unique_ptr<char[]> eventText(new (std::nothrow) char[kEventBufferSize]);
    if (!eventText) {
      ShowError(kErrOutOfMemory);
      return kFailed;
    }

    if (const TransferResult sent = SendFileData(file.get(), true, true); sent != TransferResult::Done) {
      // Shown while the load window is still up: the module may now hold
      // half an image.
      burn.EndWait();
      ShowError(sent == TransferResult::Interrupted ? kErrBurnInterrupted : kErrBurnFailed);
      commands.QueryEventMessage(eventText.get());
      return kFailed;
    }
    burn.CloseAfterBurn();

    // Without the module's word on the burn (161 shown) it did not succeed.
    if (!commands.QueryEventMessage(eventText.get())) return kFailed;
    return CheckEventMessage(eventText.get()) ? TransferResult::Done : kFailed;
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return kFailed;
  }
}

TransferResult FirmwareSender::SendFileData(std::FILE* file, bool endOnLast, bool showProgress) {
  constexpr TransferResult kFailed = TransferResult::Failed;
  const off_t start = ::ftello(file);
  if (start < 0 || ::fseeko(file, 0, SEEK_END) != 0) return kFailed;
  const off_t length = ::ftello(file);
  if (length < 0 || ::fseeko(file, start, SEEK_SET) != 0) return kFailed;

  std::size_t size = 0;
  const std::unique_ptr<char[]> buffer = AllocateSendBuffer(size);
  if (!buffer) return TransferResult::NoBuffer;

  WordSerialChannel channel(module_);
  // No command may start while the pauses between blocks dispatch keyboard
  // messages: the window is disabled once for the whole send, not at every
  // block (which would make it flicker ten times a second).
  const ScopedMainWindowDisabled noCommands;
  for (bool last = false; !last;) {
    const std::size_t count = std::fread(buffer.get(), 1, size, file);
    if (std::ferror(file)) return kFailed;
    const off_t position = ::ftello(file);
    if (position < 0) return kFailed;
    last = position >= length;
    // A file cut short while it is sent must not keep us sending nothing.
    if (!last && count == 0) return kFailed;
    const auto bytes = static_cast<std::uint16_t>(count);
    const ChannelResult sent =
        last && endOnLast ? channel.Send(buffer.get(), bytes) : channel.SendNoEnd(buffer.get(), bytes);
    if (sent != ChannelResult::Ok) return kFailed;
    if (showProgress) {
      // The position and the length are those of the whole file, header
      // included.
      const double percent = length > 0 ? static_cast<double>(position) * 100.0 / static_cast<double>(length) : 100.0;
      ShowLoadPercent(static_cast<float>(percent));
      Ui().UpdateMainWindow();
    }
    WaitTicks(kBlockPauseMs, true);
    // Stopped between blocks, where the module has taken whole messages.
    if (!last && InterruptionRequested() && !WriteInHandFinishes()) return TransferResult::Interrupted;
  }
  return TransferResult::Done;
}

}  // namespace tavrel
