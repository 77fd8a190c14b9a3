// Owns one open directory stream and closes it on every way out.
#pragma once

#include <dirent.h>

#include <memory>

namespace tavrel {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

using UniqueDir = std::unique_ptr<DIR, DirCloser>;

}  // namespace tavrel
