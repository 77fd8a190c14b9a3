// The maker's VXI support library, reached with dlopen.
#pragma once

#include <string>

namespace tavrel {

// VtlIsaVilk of the library at path; 0 when the path is empty, the library
// does not load, or it lacks the function.
int VtlIsaVilk(const std::string& libraryPath);

}  // namespace tavrel
