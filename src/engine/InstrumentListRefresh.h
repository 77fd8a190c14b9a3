// Filling the main window's two lists from the device array, and the rescan
// after a command changed firmware.
#pragma once

namespace tavrel {

// Empties both lists and lists every found device again.
void FillLists();

// Rescans the VXI system and refills the lists. Does nothing on the Vilk
// controller, whose modules are not seen anew until the system is powered
// down and restarted.
void RefreshInstrumentLists();

}  // namespace tavrel
