// The firmware send: a .LOD file checked against the module, the module's
// image range erased, then "BURN " and the file's body in blocks.
#pragma once

#include <cstdio>
#include <string>

#include "instrument/ModuleIdentity.h"
#include "instrument/TransferResult.h"

namespace tavrel {

class FirmwareSender {
 public:
  explicit FirmwareSender(ModuleIdentity& module) : module_(module) {}

  // Checks the .LOD file against the module, erases the image range and
  // burns the body. mode: kSendArchive or kSendNewFirmware (FileMatch.h).
  // Done or Failed (reported); Interrupted, nothing erased, when a stop was
  // asked for before the erase. erased (when given) tells whether the
  // erase was sent: only then may the module hold part of an image.
  TransferResult ArchiveFileToInst(const std::string& path, int mode, int accessLevel,
                                   bool* erased = nullptr);
  // Sends the file from its position to its end in blocks, END on the last
  // block when endOnLast. Done; Failed (reported by the channel); NoBuffer;
  // Interrupted (the rest of the file is not sent).
  TransferResult SendFileData(std::FILE* file, bool endOnLast, bool showProgress);

 private:
  ModuleIdentity& module_;
};

}  // namespace tavrel
