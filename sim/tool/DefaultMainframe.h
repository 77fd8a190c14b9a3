// The small mainframe `tavrel-sim init` sets up: the slot-0 controller, a
// maker's module in debug mode, one running its application, and a
// register-based module of another maker.
#pragma once

#include "model/SimDirectory.h"

namespace tavrel::sim {

// Writes mainframe.yaml and the flash files into the directory.
void WriteDefaultMainframe(const SimDirectory& directory);

}  // namespace tavrel::sim
