// The archive read: a .LOD header describing the module, then the module's
// whole image as it answers "ARCH?", appended byte for byte. The archive is
// written beside its target and takes the target's name only once it is
// complete, so a failed read never costs the user an archive they had.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

#include "instrument/ArchiveReader.h"
#include "instrument/ModuleCommands.h"
#include "instrument/TransferProgress.h"
#include "instrument/WordSerialChannel.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/Clock.h"
#include "platform/Interruption.h"
#include "platform/ReplacingFile.h"
#include "platform/StdioFile.h"
#include "port/KeyboardWait.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/SerialNumber.h"
#include "visa/AttributeRead.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kArchiveBlockSize = 32767;
constexpr ViUInt32 kArchiveTimeoutMs = 180000;
// The read waits for the module in slices this long, so that a Cancel acts
// within one of them, not at the end of the whole time-out.
constexpr ViUInt32 kArchiveWaitSliceMs = 500;
// Modules end a long image with a time-out now and then instead of END;
// past this many bytes the image is taken as complete when it is one.
constexpr std::uint64_t kTimeoutAcceptedAbove = 2000000;

bool AppendBytes(std::FILE* file, const char* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, file) == count;
}

void WarnAcceptedTimeout() {
  MessageBoxContent box;
  box.text = "WARNING -- read timeout error detected, but will assume that all bytes read.";
  box.caption = "Tavrel";
  Ui().ShowMessageBox(box);
}

// Whether the file holds a header that reads back and a whole body.
BodyCheck CheckWrittenArchive(const std::string& path) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) return BodyCheck::ReadFailed;
  CFileHeader header;
  if (!header.ReadHeader(file.get())) return BodyCheck::Damaged;
  return CheckLodBody(file.get());
}

}  // namespace

TransferResult ArchiveReader::ArchiveInstToFile(const std::string& path, const char* nomenclature,
                                                ExistingArchive existing) {
  constexpr TransferResult kFailed = TransferResult::Failed;
  ModuleIdentity& m = module_;
  try {
    CFileHeader header;
    const std::string serial = SerialNumberToText(m.serialnumber);
    if (serial.empty()) {
      ShowError(kErrNoSerialNumber);
      return kFailed;
    }
    // A scan that could not read the versions leaves 0xFFFF, which no
    // header may carry: read them from the module's block now.
    if ((m.fwmajor_ver > 0xFF || m.fwminor_ver > 0xFF) && !ModuleCommands(m).ReadBlockIdentity())
      return kFailed;
    header.SetSerialNumber(serial.c_str());
    header.SetDateTime(nullptr, nullptr);
    header.SetFileType(ARCHIVE_FILE);
    header.SetVersion(m.fwmajor_ver, m.fwminor_ver);
    header.SetModelID(m.modelCode);
    // Cut to what one header line holds, so that every archive can be
    // restored whatever the database says.
    const std::string fitted = FitNomenclature(nomenclature != nullptr ? nomenclature : "");
    header.SetNomenclature(fitted.empty() ? "Unknown" : fitted.c_str());

    // A folder, a FIFO or a device is never written into; a link is
    // replaced by the archive, not followed.
    const TargetKind kind = KindOfTarget(path);
    if (kind == TargetKind::Other) {
      ShowFileError(kErrNotRegularFile, path, 0);
      return kFailed;
    }
    // Said before the long read, not after it.
    if (existing == ExistingArchive::Keep && kind != TargetKind::Missing) {
      ShowFileError(kErrOpenFile, path, EEXIST);
      return kFailed;
    }
    ReplacingFile archive;
    if (!archive.Begin(path) || archive.Stream() == nullptr) {
      ShowFileError(kErrOpenFile, path, errno);
      return kFailed;
    }
    if (!header.WriteHeader(archive.Stream())) return kFailed;

    if (WordSerialChannel(m).Send("ARCH?", 5) != ChannelResult::Ok) {
      ShowError(kErrWriteFailed);
      return kFailed;
    }
    ScopedWaitCursor waitCursor;
    bool timedOut = false;
    if (ReadArchiveData(archive.Stream(), path, timedOut) != TransferResult::Done) return kFailed;
    if (!archive.Finish()) {
      // A full disk shows here, when the last buffered bytes go out.
      ShowFileError(kErrWriteArchive, path, errno);
      return kFailed;
    }
    switch (CheckWrittenArchive(archive.TemporaryPath())) {
      case BodyCheck::Sound: break;
      case BodyCheck::ReadFailed: ShowFileError(kErrWriteArchive, path, errno); return kFailed;
      case BodyCheck::Damaged:
        // A time-out that cut the image short is the read error it is.
        if (timedOut)
          ReportVisaError(kErrReadFailed, m.session, VI_ERROR_TMO);
        else
          ShowError(kErrIncompleteImage);
        return kFailed;
    }
    if (timedOut) WarnAcceptedTimeout();
    if (!(existing == ExistingArchive::Keep ? archive.CommitNew() : archive.Commit())) {
      ShowFileError(kErrOpenFile, path, errno);
      return kFailed;
    }
    return TransferResult::Done;
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return kFailed;
  }
}

TransferResult ArchiveReader::ReadArchiveData(std::FILE* file, const std::string& shownPath,
                                              bool& timedOut) {
  constexpr TransferResult kFailed = TransferResult::Failed;
  const ViSession session = module_.session;
  timedOut = false;
  ScopedArchiveProgress dialog(module_.framenum, module_.slotnum, module_.severalFrames);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kArchiveBlockSize]);
  if (!buffer) {
    ShowError(kErrOutOfMemory);
    return kFailed;
  }

  // A read ends only at END or when the buffer is full.
  Visa().viSetAttribute(session, VI_ATTR_TERMCHAR_EN, VI_FALSE);
  Visa().viSetAttribute(session, VI_ATTR_SEND_END_EN, VI_TRUE);
  Visa().viSetAttribute(session, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);

  dialog.Create();
  dialog.SetBlockCount(0);
  PumpKeyboardMessages();

  ViStatus status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, kArchiveTimeoutMs);
  if (ViIsError(status)) {
    dialog.Destroy();
    ReportVisaError(kErrSetAttribute, session, status);
    return kFailed;
  }
  // The whole wait for a byte: the time-out as the session holds it (a
  // VISA library may keep it shorter), waited in slices.
  ViUInt32 budget = kArchiveTimeoutMs;
  ViUInt32 held = 0;
  if (GetAttribute(session, VI_ATTR_TMO_VALUE, held) == VI_SUCCESS && held > 0 && held < budget)
    budget = held;
  const ViUInt32 slice = std::min(kArchiveWaitSliceMs, budget);
  status = Visa().viSetAttribute(session, VI_ATTR_TMO_VALUE, slice);
  if (ViIsError(status)) {
    dialog.Destroy();
    ReportVisaError(kErrSetAttribute, session, status);
    return kFailed;
  }

  const auto interrupted = [&] {
    // The rest of the reply is left unread: clear the session so the
    // module can be spoken to again.
    Visa().viClear(session);
    dialog.Destroy();
    ShowError(kErrArchiveInterrupted);
    return TransferResult::Interrupted;
  };
  int blocks = 0;
  std::uint64_t total = 0;
  ViUInt32 waited = 0;         // since the last byte, in slices
  bool partOfABlock = false;   // bytes came since the last full buffer
  for (;;) {
    ViUInt32 received = 0;
    status = Visa().viRead(session, reinterpret_cast<ViPBuf>(buffer.get()), kArchiveBlockSize,
                           &received);
    // A count beyond the buffer would make the append read past it.
    if (received > kArchiveBlockSize) received = kArchiveBlockSize;
    total += received;
    if (received > 0) {
      waited = 0;
      partOfABlock = true;
    }
    if (status == VI_ERROR_TMO) {
      if (received == 0) waited += slice;
      if (waited < budget) {
        // One slice of the wait is over: keep what came, and stop if asked.
        if (!AppendBytes(file, buffer.get(), received)) {
          const int error = errno;
          dialog.Destroy();
          ShowFileError(kErrWriteArchive, shownPath, error);
          return kFailed;
        }
        if (InterruptionRequested()) return interrupted();
        continue;
      }
      // Taken as the end only for now: the body check decides.
      if (partOfABlock && total > kTimeoutAcceptedAbove) {
        timedOut = true;
        status = VI_SUCCESS;
      }
    }
    if (ViIsError(status)) {
      dialog.Destroy();
      ReportVisaError(kErrReadFailed, session, status);
      return kFailed;
    }
    if (!AppendBytes(file, buffer.get(), received)) {
      const int error = errno;
      dialog.Destroy();
      ShowFileError(kErrWriteArchive, shownPath, error);
      return kFailed;
    }
    if (status == VI_SUCCESS) return TransferResult::Done;
    if (InterruptionRequested()) return interrupted();
    partOfABlock = false;
    ++blocks;
    dialog.SetBlockCount(blocks);
    Ui().UpdateMainWindow();
  }
}

}  // namespace tavrel
