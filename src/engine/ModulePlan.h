// What the second pass of a command does to one module, settled by the
// first pass: the files, the values written and how the image goes in.
#pragma once

#include <cstdint>
#include <string>

#include "instrument/FileMatch.h"

namespace tavrel {

struct ModulePlan {
  // Where the module's present firmware is archived before it is written;
  // empty when the command keeps no archive of its own.
  std::string archivePath;
  // The run chose archivePath itself: a file made under that name since
  // is never replaced (the archive step fails instead).
  bool archiveMustBeNew = false;
  // The image sent or personalised; empty: the module's own image, read
  // into a temporary file first.
  std::string firmwarePath;
  // Written into the image's header and parameter block; 0: the file's own.
  std::uint32_t serialNumber = 0;
  std::uint16_t optionWord = 0;
  // How the send treats the image (kSendNewFirmware, kSendArchive,
  // kSendRecovery).
  int mode = kSendNewFirmware;
};

}  // namespace tavrel
