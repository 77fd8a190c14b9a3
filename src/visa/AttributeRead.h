// Reading a VISA attribute into a value of the size the caller expects.
// Libraries disagree on how many bytes they write for an attribute that is
// not standard (and a few for standard ones); reading into a zeroed buffer
// as wide as the widest attribute state keeps a wider write from landing
// past the caller's variable.
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

#include "visa/VisaLibrary.h"

namespace tavrel {

template <typename T>
ViStatus GetAttribute(ViObject vi, ViAttr attribute, T& value) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(ViAttrState));
  static_assert(std::endian::native == std::endian::little,
                "the low-order bytes of an attribute come first");
  unsigned char raw[sizeof(ViAttrState)] = {};
  const ViStatus status = Visa().viGetAttribute(vi, attribute, raw);
  if (status >= VI_SUCCESS) std::memcpy(&value, raw, sizeof(T));
  return status;
}

}  // namespace tavrel
