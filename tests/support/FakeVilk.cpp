// A stand-in for the maker's VXI support library on the Vilk controller: it
// exports VtlIsaVilk and nothing of VISA.
#include <type_traits>

#include "visa/VisaFunctions.h"

extern "C" int VtlIsaVilk(void) { return 1; }

static_assert(std::is_same_v<decltype(&VtlIsaVilk), VtlIsaVilkFn>);
