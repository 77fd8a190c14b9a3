/*
 * Copies a resource name into the record only when the whole name and its terminator fit.
 */
#include "instrument/ModuleIdentity.h"

#include <cstring>

namespace tavrel {

bool ModuleIdentity::SetDeviceName(const char* name) {
  if (name == nullptr) return false;
  const std::size_t length = std::strlen(name);
  // A name of exactly kNameSize characters is refused, because the terminator needs one more byte;
  // 63 characters fit.
  if (length >= kNameSize) return false;
  std::memcpy(devname, name, length + 1);
  return true;
}

}  // namespace tavrel
