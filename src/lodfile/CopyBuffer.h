// The buffer that the HEX-to-LOD build copies through: as large as memory
// allows, from 32767 bytes down by halving.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace tavrel {

struct CopyBuffer {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  explicit operator bool() const { return data != nullptr; }
};

// Gives null when memory of the requested size cannot be had.
using BufferAllocator = std::function<std::unique_ptr<char[]>(std::size_t)>;

// Tries 32767 bytes and, while that fails and the size last tried is at
// least 17, half the size (16383, 8191, ... 15). Empty when even that fails.
CopyBuffer AllocateCopyBuffer(const BufferAllocator& allocate = {});

}  // namespace tavrel
