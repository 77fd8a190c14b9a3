// The check of a whole .LOD body before it is sent to a module.
#pragma once

#include <cstdio>

namespace tavrel {

// Reads from the current position to the end and checks every LF-ended line
// as an S-record, with exactly one end record (7, 8 or 9). Characters after
// the last LF are not examined. Message 185 for a damaged body, 170 when a
// read fails. The file is left wherever reading stopped.
bool ValidateLodBody(std::FILE* file);

// The same check without a message, for callers that say it their own way.
enum class BodyCheck { Sound, Damaged, ReadFailed };
BodyCheck CheckLodBody(std::FILE* file);

}  // namespace tavrel
