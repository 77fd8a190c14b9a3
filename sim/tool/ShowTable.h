// `tavrel-sim show`: the mainframe as a table, one line per resource.
#pragma once

#include <iosfwd>

#include "model/SimDirectory.h"

namespace tavrel::sim {

void ShowMainframe(const SimDirectory& directory, std::ostream& out);

}  // namespace tavrel::sim
