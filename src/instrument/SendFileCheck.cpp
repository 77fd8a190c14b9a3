#include "instrument/SendFileCheck.h"

#include <cerrno>

#include <sys/types.h>

#include "instrument/FileMatch.h"
#include "instrument/ModuleIdentity.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/RegularFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

UniqueFile OpenFileForSend(const ModuleIdentity& device, const std::string& path, int mode, int accessLevel,
                           CFileHeader& header) {
  FileOpenError openError = FileOpenError::None;
  UniqueFile file = OpenRegularFile(path, &openError);
  if (!file) {
    // A FIFO or a device would never end: it is refused, never read.
    if (openError == FileOpenError::NotRegular)
      ShowErrorWithText(kErrNotRegularFile, path.c_str());
    else
      ShowFileError(kErrOpenFile, path, errno);
    return {};
  }
  if (!header.ReadHeader(file.get())) return {};
  const off_t bodyStart = ::ftello(file.get());
  if (bodyStart < 0) {
    ShowError(kErrReadFile);
    return {};
  }
  if (!ValidateLodBody(file.get())) return {};
  if (::fseeko(file.get(), bodyStart, SEEK_SET) != 0) {
    ShowError(kErrReadFile);
    return {};
  }
  if (const unsigned code =
          FileMatchError(header, mode, accessLevel, device.serialnumber, device.modelCode)) {
    ShowError(code);
    return {};
  }
  return file;
}

}  // namespace tavrel
