/*
 * Asks the support library at a path for its VtlIsaVilk answer; the function is called while the
 * library is loaded, and the library is released when the function returns.
 */
#include "platform/SupportLibrary.h"

#include "visa/UniqueLibrary.h"
#include "visa/VisaFunctions.h"

namespace tavrel {

int VtlIsaVilk(const std::string& libraryPath) {
  if (libraryPath.empty()) return 0;
  const UniqueLibrary library(libraryPath);
  if (!library) return 0;
  const auto fn = library.Symbol<VtlIsaVilkFn>("VtlIsaVilk");
  return fn != nullptr ? fn() : 0;
}

}  // namespace tavrel
