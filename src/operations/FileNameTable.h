// The file chosen for each position of the supported list during a
// command's first pass.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace tavrel {

class FileNameTable {
 public:
  static constexpr int kSize = 64;  // the device array's limit

  void Set(int position, const std::string& path);
  bool Has(int position) const;
  // Empty when the position holds nothing.
  const std::string& Get(int position) const;

 private:
  std::array<std::optional<std::string>, kSize> paths_;
};

}  // namespace tavrel
