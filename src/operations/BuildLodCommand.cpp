// Build LOD file (32788): the build from a .HEX file.
#include "app/TavrelApp.h"
#include "operations/BuildLodFile.h"
#include "operations/Commands.h"

namespace tavrel {

void OnBuildLodFile(CTavrelApp&) { BuildLodFileCommand(); }

}  // namespace tavrel
