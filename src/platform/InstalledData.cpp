#include "platform/InstalledData.h"

#include <unistd.h>

#include <filesystem>

#include "platform/PathLookup.h"

// The data folder as seen from the binary folder; CMake passes the one that
// its install rules use.
#ifndef TAVREL_DATA_FROM_BINDIR
#define TAVREL_DATA_FROM_BINDIR "../share/tavrel"
#endif

namespace tavrel {

std::string InstalledDataFile(const std::string& program, const std::string& name) {
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string path =
      std::filesystem::path(JoinPath(JoinPath(program.substr(0, slash + 1), TAVREL_DATA_FROM_BINDIR), name))
          .lexically_normal()
          .string();
  return ::access(path.c_str(), R_OK) == 0 ? path : std::string();
}

std::string InstalledDataFile(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return InstalledDataFile(self.string(), name);
}

}  // namespace tavrel
