/*
 * The size is halved until the allocator gives memory; the given allocator is used, or else
 * non-throwing new, so a failure gives null instead of an exception.
 */
#include "lodfile/CopyBuffer.h"

#include <new>

namespace tavrel {

CopyBuffer AllocateCopyBuffer(const BufferAllocator& allocate) {
  auto tryOne = [&allocate](std::size_t size) {
    if (allocate) return allocate(size);
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
  };
  std::size_t size = 32767;
  for (;;) {
    if (auto data = tryOne(size)) return CopyBuffer{std::move(data), size};
    if (size < 17) return {};
    size /= 2;
  }
}

}  // namespace tavrel
