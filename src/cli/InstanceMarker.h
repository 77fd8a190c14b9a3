// The single-instance marker that the GUI holds while it runs: the CLI
// takes it too, so that the two never run at once.
#pragma once

#include "platform/NamedMarker.h"

namespace tavrel::cli {

// Takes the marker into `marker`; false (after the message of a second
// instance) when another copy of the program holds it.
bool TakeInstanceMarker(NamedMarker& marker);

}  // namespace tavrel::cli
