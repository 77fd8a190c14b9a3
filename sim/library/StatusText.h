// The texts viStatusDesc gives for the status values this library returns.
#pragma once

#include "visa/VisaTypes.h"

namespace tavrel::sim {

// Extra status values the library uses beyond the program's own list.
constexpr ViStatus VI_SUCCESS_NESTED_SHARED = 0x3FFF0099;
constexpr ViStatus VI_SUCCESS_NESTED_EXCLUSIVE = 0x3FFF009A;
constexpr ViStatus VI_WARN_NULL_OBJECT = 0x3FFF0082;
constexpr ViStatus VI_ERROR_ATTR_READONLY = static_cast<ViStatus>(0xBFFF001Fu);

// nullptr for a status the library does not know.
const char* StatusText(ViStatus status);

}  // namespace tavrel::sim
