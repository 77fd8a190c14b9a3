#include "instrument/DebuggerIdentity.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tavrel {

namespace {

// The number as the C library's decimal conversion reads it (leading blanks
// and a sign allowed, 0 without digits), held to the range of an int.
int DecimalAt(const char* text) {
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

bool ParseDebuggerReply(const char* reply, int& generation, int& version) {
  if (std::strstr(reply, "DEBUGGER") == nullptr) return false;
  if (const char* at = std::strstr(reply, "1."); at != nullptr) {
    generation = 1;
    version = DecimalAt(at + 2);
  } else if (const char* at2 = std::strstr(reply, "2."); at2 != nullptr) {
    generation = 2;
    version = DecimalAt(at2 + 2);
  }
  return true;
}

std::uint32_t ImageBaseFor(int generation, int version) {
  return (generation == 1 && version >= 5) ? kImageBaseLow : kImageBaseHigh;
}

const char* ImageBaseNameFor(int generation, int version) {
  return ImageBaseFor(generation, version) == kImageBaseLow ? "0x4020000" : "0x4200000";
}

}  // namespace tavrel
