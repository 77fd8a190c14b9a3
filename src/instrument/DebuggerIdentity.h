// Reading a module's "ID?" reply: whether it runs its debugger, which
// generation and version of debugger, and where that debugger keeps the
// firmware image.
#pragma once

#include <cstdint>

namespace tavrel {

constexpr std::uint32_t kImageBaseLow = 0x4020000;   // debugger 1.5 and later
constexpr std::uint32_t kImageBaseHigh = 0x4200000;  // every other debugger

// True when the reply names the debugger. Then generation and version are
// taken from the first "1." (generation 1) or, failing that, the first "2."
// (generation 2), the version being the number that follows; when neither
// occurs both keep their values.
bool ParseDebuggerReply(const char* reply, int& generation, int& version);

// The image base of a debugger of that generation and version.
std::uint32_t ImageBaseFor(int generation, int version);
// The same as the module expects it in commands ("0x4020000").
const char* ImageBaseNameFor(int generation, int version);

}  // namespace tavrel
