// The check of a whole .LOD body before it is sent to a module.
#pragma once

#include <cstdio>

namespace tavrel {

// Reads from the current position to the end and checks every LF-ended line
// as an S-record, with exactly one end record (7, 8 or 9). Characters after
// the last LF are not examined. Message 185 for a damaged body, 170 when a
// read fails. The file is left wherever reading stopped.
bool ValidateLodBody(std::FILE* file);

class BodySummary;

// The same check without a message, for callers that say it their own way.
// Each correct record also goes into summary when one is given.
enum class BodyCheck { Sound, Damaged, ReadFailed };
BodyCheck CheckLodBody(std::FILE* file, BodySummary* summary = nullptr);
// The message ValidateLodBody shows for a result: 0 (none), 185 or 170.
unsigned BodyCheckMessage(BodyCheck check);

}  // namespace tavrel
