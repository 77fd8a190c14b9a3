// The firmware send: a .LOD file checked against the module, the module's
// image range erased, then "BURN " and the file's body in blocks, and the
// module's event message at the end.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "instrument/Instrument.h"
#include "instrument/SendFileCheck.h"
#include "instrument/TransferProgress.h"
#include "lodfile/FileHeader.h"
#include "platform/Clock.h"
#include "platform/Interruption.h"
#include "platform/StdioFile.h"
#include "port/KeyboardWait.h"
#include "port/MainWindowDisabled.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kBurnTimeoutMs = 120000;
// The block size is halved while memory is short, but never to this or less.
constexpr std::size_t kSmallestBlockLimit = 1024;
constexpr std::size_t kEventBufferSize = 1024;
static_assert(kEventBufferSize >= kEventTextSize);

constexpr unsigned kErrOutOfMemory = 130;
constexpr unsigned kErrWriteFailed = 148;
constexpr unsigned kErrSetAttribute = 150;
constexpr unsigned kErrOpenFile = 151;
constexpr unsigned kErrBurnFailed = 168;
constexpr unsigned kErrBurnInterrupted = 198;

constexpr char kBurnCommand[] = "BURN ";

// The largest send buffer that can be had, or none.
std::unique_ptr<char[]> AllocateSendBuffer(std::size_t& size) {
  for (size = kSendBlockSize;; size /= 2) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (buffer || size / 2 <= kSmallestBlockLimit) return buffer;
  }
}

}  // namespace

int CInstrument::ArchiveFileToInst(const std::string& path, int mode, int accessLevel) {
  try {
    CFileHeader checked;
    UniqueFile file = OpenFileForSend(*this, path, mode, accessLevel, checked);
    if (!file) return 0;

    std::optional<ScopedWaitCursor> waitCursor(std::in_place);
    std::int32_t eraseLength = 0;
    if (!EraseFlash(eraseLength, file.get())) {
      waitCursor.reset();
      return 0;
    }

    // The erase read into the body: start again after the header.
    file = OpenFile(path, "rb");
    if (!file) {
      waitCursor.reset();
      ShowError(kErrOpenFile);
      return 0;
    }
    {
      CFileHeader header;
      if (!header.ReadHeader(file.get())) {
        waitCursor.reset();
        return 0;
      }
    }

    ScopedLoadProgress dialog(framenum, slotnum, severalFrames, kSendBarColour, kSendingActivity);
    dialog.SetPercent(0.0f);
    PumpKeyboardMessages();

    // A VISA failure closes the window before its error dialog opens.
    auto failVisa = [&](unsigned code, ViStatus status) {
      waitCursor.reset();
      file.reset();
      dialog.Destroy();
      ReportVisaError(code, session, status);
      return 0;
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
      return 0;
    }

    if (const int sent = SendFileData(file.get(), true, true); sent != 1) {
      // Shown while the load window is still up: the module may now hold
      // half an image.
      waitCursor.reset();
      ShowError(sent == kSendInterrupted ? kErrBurnInterrupted : kErrBurnFailed);
      QueryEventMessage(eventText.get());
      return 0;
    }
    file.reset();
    dialog.Destroy();
    waitCursor.reset();

    // Without the module's word on the burn (161 shown) it did not succeed.
    if (!QueryEventMessage(eventText.get())) return 0;
    return CheckEventMessage(eventText.get());
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return 0;
  }
}

int CInstrument::SendFileData(std::FILE* file, bool endOnLast, bool showProgress) {
  const off_t start = ::ftello(file);
  if (start < 0 || ::fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t length = ::ftello(file);
  if (length < 0 || ::fseeko(file, start, SEEK_SET) != 0) return -1;

  std::size_t size = 0;
  const std::unique_ptr<char[]> buffer = AllocateSendBuffer(size);
  if (!buffer) return -4;

  for (bool last = false; !last;) {
    const std::size_t count = std::fread(buffer.get(), 1, size, file);
    if (std::ferror(file)) return -1;
    const off_t position = ::ftello(file);
    if (position < 0) return -1;
    last = position >= length;
    // A file cut short while it is sent must not keep us sending nothing.
    if (!last && count == 0) return -1;
    const auto bytes = static_cast<std::uint16_t>(count);
    const int sent = last && endOnLast ? SendMsg(buffer.get(), bytes) : SendMsgNoEnd(buffer.get(), bytes);
    if (sent != 0) return -1;
    if (showProgress) {
      // The position and the length are those of the whole file, header
      // included.
      const double percent = length > 0 ? static_cast<double>(position) * 100.0 / static_cast<double>(length) : 100.0;
      ShowLoadPercent(static_cast<float>(percent));
      Ui().UpdateMainWindow();
    }
    {
      ScopedMainWindowDisabled noCommands;
      WaitTicks(kBlockPauseMs, true);
    }
    // Stopped between blocks, where the module has taken whole messages.
    if (!last && InterruptionRequested()) return kSendInterrupted;
  }
  return 1;
}

}  // namespace tavrel
