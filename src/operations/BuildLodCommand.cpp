// Build LOD file (32788): the build from a .HEX file.
#include "app/TavrelApp.h"
#include "lodfile/BuildLodFile.h"

namespace tavrel {

void CTavrelApp::OnBuildLodFile() { BuildLodFileCommand(); }

}  // namespace tavrel
