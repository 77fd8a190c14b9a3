// Owns one shared library opened with dlopen and closes it on every way
// out. Here, at the lowest layer, so that the VISA loader and the platform's
// support-library probe share it.
#pragma once

#include <dlfcn.h>

#include <memory>
#include <string>

namespace tavrel {

struct LibraryCloser {
  void operator()(void* handle) const { ::dlclose(handle); }
};

class UniqueLibrary {
 public:
  UniqueLibrary() = default;
  // Opens path now and binds every symbol at once; check with operator bool
  // (dlerror() tells why not).
  explicit UniqueLibrary(const std::string& path)
      : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

  explicit operator bool() const { return handle_ != nullptr; }
  // The named function, or null when the library does not export it.
  template <typename Fn>
  Fn Symbol(const char* name) const {
    return reinterpret_cast<Fn>(::dlsym(handle_.get(), name));
  }
  void reset() { handle_.reset(); }

 private:
  std::unique_ptr<void, LibraryCloser> handle_;
};

}  // namespace tavrel
