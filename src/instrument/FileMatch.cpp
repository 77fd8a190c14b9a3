#include "instrument/FileMatch.h"

#include <strings.h>

#include "lodfile/FileHeader.h"
#include "report/MessageCode.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

constexpr std::uint32_t kSerialUnread = 0xFFFFFFFF;
constexpr std::uint16_t kErasedModel = 0x0FFF;  // the model word of erased flash

}  // namespace

bool HoldsNoValidImage(std::uint32_t moduleSerial, std::uint16_t moduleModel) {
  return (moduleSerial == kSerialUnread || moduleSerial == 0) &&
         (moduleModel == 0 || moduleModel == kErasedModel);
}

unsigned FileMatchError(const CFileHeader& header, int mode, int accessLevel,
                        std::uint32_t moduleSerial, std::uint16_t moduleModel) {
  const bool sameModel = header.GetModelID() == moduleModel;
  if (mode == kSendNewFirmware) {
    // Privileged levels may load an image built for another model.
    if (accessLevel == 0 && !sameModel) return kErrNoMatch;
    return 0;
  }
  const FileType type = header.GetFileType();
  if (accessLevel == 0) {
    if (type != LOD_FILE && type != ARCHIVE_FILE) return kErrWrongFile;
  } else if (type != ARCHIVE_FILE) {
    return kErrNoMatch;
  }
  if (mode == kSendRecovery) {
    // Nothing in the module to compare with; the archive must name one.
    if (header.GetSerialNumber()[0] == '\0' || header.GetModelID() == 0) return kErrNoMatch;
    return 0;
  }
  const std::string serial = SerialNumberToText(moduleSerial);
  if (::strcasecmp(serial.c_str(), header.GetSerialNumber()) != 0) return kErrNoMatch;
  if (!sameModel) return kErrNoMatch;
  return 0;
}

}  // namespace tavrel
