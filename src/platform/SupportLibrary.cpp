#include "platform/SupportLibrary.h"

#include <dlfcn.h>

#include "visa/VisaFunctions.h"

namespace tavrel {

int VtlIsaVilk(const std::string& libraryPath) {
  if (libraryPath.empty()) return 0;
  void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return 0;
  int result = 0;
  if (auto fn = reinterpret_cast<VtlIsaVilkFn>(dlsym(handle, "VtlIsaVilk"))) result = fn();
  dlclose(handle);
  return result;
}

}  // namespace tavrel
