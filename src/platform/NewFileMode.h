// The permissions a file made by this program gets: those of open(..., 0666)
// under the user's umask, also for files that mkstemp makes (always 0600).
#pragma once

#include <sys/types.h>

namespace tavrel {

mode_t NewFileMode();

}  // namespace tavrel
