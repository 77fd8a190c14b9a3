/*
 * Names the effective user and the host for the history, falling back to the numeric uid or to an
 * empty host name.
 */
#include "platform/UserAndHost.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tavrel {

std::string LoginName() {
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  const uid_t uid = ::geteuid();
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte is held back so that a truncated name stays terminated by the zeroed last byte.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace tavrel
