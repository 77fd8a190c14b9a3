// Build LOD file (32788): the build from a .HEX file.
#include "app/TavrelApp.h"
#include "engine/BuildLodFile.h"
#include "engine/Commands.h"

namespace tavrel {

void OnBuildLodFile(CTavrelApp&) { BuildLodFileCommand(); }

}  // namespace tavrel
