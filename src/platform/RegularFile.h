// Opening a file the program reads as a whole (a firmware image, a HEX
// file, the module database): only a regular file is taken, so a FIFO, a
// device or a folder named by mistake is refused at once instead of hanging
// the program or feeding it endless bytes.
#pragma once

#include <string>

#include "platform/StdioFile.h"

namespace tavrel {

enum class FileOpenError {
  None,
  NotRegular,  // it exists but is a FIFO, a device, a folder or a socket
  CannotOpen,  // missing, no permission, ...: errno tells
};

// The file opened for binary reading ("rb"), or null with the reason in
// error (when given). Never blocks on a FIFO and never opens a device.
UniqueFile OpenRegularFile(const std::string& path, FileOpenError* error = nullptr);

// False when path names something that exists and is not a regular file
// (links are followed); true for a regular file, a missing one, or one that
// cannot be looked at (opening it then reports why).
bool IsRegularOrMissing(const std::string& path);

}  // namespace tavrel
