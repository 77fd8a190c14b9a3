#include "instrument/SendFileCheck.h"

#include <cerrno>

#include <sys/types.h>

#include <optional>

#include "instrument/FileMatch.h"
#include "instrument/ModuleIdentity.h"
#include "lodfile/BodySummary.h"
#include "lodfile/LoadImageCheck.h"
#include "platform/RegularFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

UniqueFile CheckFileForSend(const ModuleIdentity& device, const std::string& path, int mode, int accessLevel,
                            CFileHeader& header, Diagnostic& fault, BodySummary* body) {
  fault = {};
  FileOpenError openError = FileOpenError::None;
  UniqueFile file = OpenRegularFile(path, &openError);
  if (!file) {
    // A FIFO or a device would never end: it is refused, never read.
    const bool regular = openError != FileOpenError::NotRegular;
    fault = {regular ? kErrOpenFile : kErrNotRegularFile, FileErrorText(path, regular ? errno : 0)};
    return {};
  }
  const CFileHeader::ReadResult read = header.Read(file.get());
  if (read == CFileHeader::ReadResult::Failed) fault = header.Failure();
  if (read != CFileHeader::ReadResult::Valid) return {};
  const off_t bodyStart = ::ftello(file.get());
  if (bodyStart < 0) {
    fault = {kErrReadFile, {}};
    return {};
  }
  // The module reports the model its image's block names once it runs it:
  // the block must name the header's model, and the module's wherever the
  // header's must (a blank module to be recovered names none).
  const bool moduleModelCounts =
      mode != kSendRecovery && (mode != kSendNewFirmware || accessLevel == 0);
  BodySummary summary;
  fault = WholeImageFault(file.get(), header,
                          moduleModelCounts ? std::optional<std::uint16_t>(device.modelCode) : std::nullopt,
                          summary);
  if (fault) return {};
  if (::fseeko(file.get(), bodyStart, SEEK_SET) != 0) {
    fault = {kErrReadFile, {}};
    return {};
  }
  if (const unsigned code =
          FileMatchError(header, mode, accessLevel, device.serialnumber, device.modelCode)) {
    fault = {code, {}};
    return {};
  }
  if (body != nullptr) *body = std::move(summary);
  return file;
}

UniqueFile OpenFileForSend(const ModuleIdentity& device, const std::string& path, int mode, int accessLevel,
                           CFileHeader& header, BodySummary* body) {
  Diagnostic fault;
  UniqueFile file = CheckFileForSend(device, path, mode, accessLevel, header, fault, body);
  if (fault) ShowDiagnostic(fault);
  return file;
}

}  // namespace tavrel
