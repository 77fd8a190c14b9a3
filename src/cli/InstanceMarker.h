// The single-instance marker that the GUI holds while it runs: the CLI
// takes it too, so that the two never run at once.
#pragma once

#include <string>

#include "platform/NamedMarker.h"

namespace tavrel::cli {

// Takes the marker into `marker`; false (after the message of a second
// instance, or of a marker that cannot be used) when this run must not go
// on.
bool TakeInstanceMarker(NamedMarker& marker);

// Says that the marker cannot be used, and why. The CLI never asks: it
// cannot know that it is the only copy, so it ends.
void ReportUnusableMarker(const std::string& problem);

}  // namespace tavrel::cli
