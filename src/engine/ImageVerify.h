// Verify after write: the image a .LOD file puts into a module, read back
// from the module ("ARCH? base,length" of each stretch the file writes) and
// compared byte for byte with the file.
#pragma once

#include <string>

#include "history/VerifyResult.h"

namespace tavrel {

class CInstrument;

// Failed without a difference when the file or the module could not be read
// (the module's failure is reported).
VerifyResult VerifyWrittenImage(CInstrument& device, const std::string& sentFile);

}  // namespace tavrel
