// A warning of the signed catalogs: its message with the details below it,
// so that every front end shows the whole of it, and its code goes to the
// history like any other.
#pragma once

#include <string>

namespace tavrel {

void ShowTrustWarning(unsigned code, const std::string& detail);

}  // namespace tavrel
