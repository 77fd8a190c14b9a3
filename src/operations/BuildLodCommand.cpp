// Build LOD file (32788): the build from a .HEX file.
#include "app/TavrelApp.h"
#include "operations/BuildLodFile.h"

namespace tavrel {

void CTavrelApp::OnBuildLodFile() { BuildLodFileCommand(); }

}  // namespace tavrel
