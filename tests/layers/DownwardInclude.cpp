// Built as part of the .LOD file layer: the layers below it are there to
// include, so the probe's refusal of the upward include is about direction.
#include "report/MessageCode.h"
#include "values/Position.h"

int DownwardIncludeProbe() { return 0; }
