// Who runs the program and on which machine, as the history names them.
#pragma once

#include <string>

namespace tavrel {

// The login name of the effective user; its number when it has no name.
std::string LoginName();
// The host name; empty when it cannot be had.
std::string HostName();

}  // namespace tavrel
