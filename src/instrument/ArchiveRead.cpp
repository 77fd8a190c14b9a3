// The archive read: a .LOD header describing the module, then the module's
// whole image as it answers "ARCH?", appended byte for byte.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <new>

#include "instrument/ErrorReporting.h"
#include "instrument/Instrument.h"
#include "instrument/TransferProgress.h"
#include "lodfile/FileHeader.h"
#include "lodfile/StdioFile.h"
#include "modules/ModuleRecord.h"
#include "modules/SerialNumber.h"
#include "platform/Clock.h"
#include "platform/UiPort.h"
#include "platform/WaitCursor.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr ViUInt32 kArchiveBlockSize = 32767;
constexpr ViUInt32 kArchiveTimeoutMs = 180000;
// Modules end a long image with a time-out now and then instead of END;
// past this many bytes the image is taken as complete.
constexpr std::uint64_t kTimeoutAcceptedAbove = 2000000;

constexpr unsigned kErrOutOfMemory = 130;
constexpr unsigned kErrWriteFailed = 148;
constexpr unsigned kErrReadFailed = 149;
constexpr unsigned kErrSetAttribute = 150;
constexpr unsigned kErrOpenFile = 151;
constexpr unsigned kErrWriteArchive = 152;
constexpr unsigned kErrWriteLod = 135;
constexpr unsigned kErrNoSerialNumber = 176;

// The file that already holds the header, for reading and appending; it is
// never created here.
UniqueFile OpenExistingForAppend(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return UniqueFile();
  std::FILE* file = ::fdopen(fd, "a+b");
  if (file == nullptr) ::close(fd);
  return UniqueFile(file);
}

bool AppendBytes(std::FILE* file, const char* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, file) == count && std::fflush(file) == 0;
}

void WarnAcceptedTimeout() {
  MessageBoxContent box;
  box.text = "WARNING -- read timeout error detected, but will assume that all bytes read.";
  box.caption = "Tavrel";
  Ui().ShowMessageBox(box);
}

}  // namespace

int CInstrument::ArchiveInstToFile(const std::string& path, const CModuleRecord* record) {
  try {
    CFileHeader header;
    const std::string serial = SerialNumberToText(serialnumber);
    if (serial.empty()) {
      ShowError(kErrNoSerialNumber);
      return 0;
    }
    header.SetSerialNumber(serial.c_str());
    header.SetDateTime(nullptr, nullptr);
    header.SetFileType(ARCHIVE_FILE);
    header.SetVersion(fwmajor_ver, fwminor_ver);
    header.SetModelID(modelCode);
    const char* name = record != nullptr ? record->Nomenclature() : nullptr;
    header.SetNomenclature(name != nullptr ? name : "Unknown");

    {
      UniqueFile file = OpenFile(path, "w");
      if (!file) {
        ShowError(kErrOpenFile);
        return 0;
      }
      if (!header.WriteHeader(file.get())) return 0;
      if (!CloseFile(file)) {
        ShowError(kErrWriteLod);
        return 0;
      }
    }

    if (SendMsg("ARCH?", 5) != 0) {
      ShowError(kErrWriteFailed);
      return 0;
    }
    ScopedWaitCursor waitCursor;
    return ReadArchiveData(path);
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return 0;
  }
}

int CInstrument::ReadArchiveData(const std::string& path) {
  ScopedArchiveProgress dialog(framenum, slotnum);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kArchiveBlockSize]);
  if (!buffer) {
    ShowError(kErrOutOfMemory);
    return 0;
  }
  UniqueFile file = OpenExistingForAppend(path);
  if (!file) {
    ShowError(kErrOpenFile);
    return 0;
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
    return 0;
  }

  int blocks = 0;
  std::uint64_t total = 0;
  for (;;) {
    ViUInt32 received = 0;
    status = Visa().viRead(session, reinterpret_cast<ViPBuf>(buffer.get()), kArchiveBlockSize,
                           &received);
    // A count beyond the buffer would make the append read past it.
    if (received > kArchiveBlockSize) received = kArchiveBlockSize;
    total += received;
    if (status == VI_ERROR_TMO && received > 0 && total > kTimeoutAcceptedAbove) {
      WarnAcceptedTimeout();
      status = VI_SUCCESS;
    }
    if (ViIsError(status)) {
      dialog.Destroy();
      ReportVisaError(kErrReadFailed, session, status);
      return 0;
    }
    if (!AppendBytes(file.get(), buffer.get(), received)) {
      dialog.Destroy();
      ShowError(kErrWriteArchive);
      return 0;
    }
    if (status == VI_SUCCESS) {
      dialog.Destroy();
      buffer.reset();
      // Success only once everything is on disk.
      if (!CloseFile(file)) {
        ShowError(kErrWriteArchive);
        return 0;
      }
      return 1;
    }
    ++blocks;
    dialog.SetBlockCount(blocks);
    Ui().UpdateMainWindow();
  }
}

}  // namespace tavrel
