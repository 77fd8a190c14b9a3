// Whether a .LOD file may be sent to a module: the checks of its header
// against the module, which depend on the kind of send and the access level.
#pragma once

#include <cstdint>

namespace tavrel {

class CFileHeader;

// Kinds of firmware send.
constexpr int kSendArchive = 0;      // the file must be this module's archive
constexpr int kSendNewFirmware = 1;  // a firmware image for the module type
// An archive into a module that holds no valid firmware, so there is no
// serial number or model to compare; the user confirmed it.
constexpr int kSendRecovery = 2;

// Whether a module's parameter block is blank: no serial number could be
// read from it and its model is 0 or that of erased flash.
bool HoldsNoValidImage(std::uint32_t moduleSerial, std::uint16_t moduleModel);

// 0 when the file fits; otherwise the code to show: 180 (wrong kind of file
// at the standard level) or 153 (wrong kind, serial number or model).
unsigned FileMatchError(const CFileHeader& header, int mode, int accessLevel,
                        std::uint32_t moduleSerial, std::uint16_t moduleModel);

}  // namespace tavrel
