#include "platform/NewFileMode.h"

#include <sys/stat.h>

namespace tavrel {

mode_t NewFileMode() {
  // umask can only be read by setting it: put it straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace tavrel
