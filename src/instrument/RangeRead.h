// The read-back of a stretch of a module's flash ("ARCH? base,length"): the
// module answers with S3 records of those bytes, handed on as they arrive,
// under a progress window titled "Tavrel - Verifying MF/Slot-1".
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "instrument/TransferResult.h"

namespace tavrel {

struct ModuleIdentity;

// Receives the reply text in pieces; false stops taking pieces (the rest of
// the reply is still read away).
using ReplySink = std::function<bool(std::string_view piece)>;

// Done when the whole reply was read; Failed (reported), or Interrupted
// when an interruption was asked for (not reported).
TransferResult ReadFlashRange(ModuleIdentity& device, std::uint32_t first, std::uint32_t length,
                              const ReplySink& sink);

}  // namespace tavrel
