#include "instrument/FileMatch.h"

#include <strings.h>

#include "lodfile/FileHeader.h"
#include "modules/SerialNumber.h"

namespace tavrel {

namespace {

constexpr unsigned kErrWrongFile = 180;
constexpr unsigned kErrNoMatch = 153;

}  // namespace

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
  const std::string serial = SerialNumberToText(moduleSerial);
  if (::strcasecmp(serial.c_str(), header.GetSerialNumber()) != 0) return kErrNoMatch;
  if (!sameModel) return kErrNoMatch;
  return 0;
}

}  // namespace tavrel
