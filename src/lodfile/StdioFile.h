// The stdio stream handle the .LOD code uses; it lives with the platform
// layer so that the file openers there can hand it out too.
#pragma once

#include "platform/StdioFile.h"
