// The end of Build LOD file when a signing key is set (tavrel-cli's
// --sign, else the settings' signing_key): the new image's signed entry
// goes into its folder's catalog before the build is said to be complete.
#pragma once

#include <string>

namespace tavrel {

// Signs the image at path when a key is set, then says what was written
// and where it was signed; a signature that could not be made is said as
// an error instead of the completion (the image stays, unsigned).
void ReportBuiltImage(const std::string& path);

}  // namespace tavrel
