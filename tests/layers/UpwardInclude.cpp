// Built as part of the .LOD file layer, which sits below the engine: this
// include points up, and the build must refuse it.
#include "engine/BatchRunner.h"

int UpwardIncludeProbe() { return 0; }
