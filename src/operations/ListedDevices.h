// The found devices as the instrument lists see them.
#pragma once

#include <vector>

#include "operations/InstrumentLists.h"

namespace tavrel {

// One entry per device of g_DevArray, in its order, each matched against
// g_DataBase as discovery matches it.
std::vector<ListedDevice> ListedDevicesFromDevArray();

// The lines of both lists for the devices found now.
InstrumentLines CurrentInstrumentLines();

}  // namespace tavrel
