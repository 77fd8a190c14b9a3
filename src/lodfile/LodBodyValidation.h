// The check of a whole .LOD body before it is sent to a module.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tavrel {

class BodySummary;

enum class BodyCheck { Sound, Damaged, ReadFailed };

// Where a body is damaged and why, in words a user can act on.
struct BodyVerdict {
  BodyCheck check = BodyCheck::Sound;
  std::uint64_t line = 0;  // the line of the file at fault; 0 when sound
  std::string reason;
  // "Line N: reason", shown beside message 185; empty when sound.
  std::string Detail() const;
};

// Reads from the current position to the end and checks every line as an
// S-record a module takes: no blank line, no line left without its LF at the
// end, exactly one end record (7, 8 or 9) and no data after it, and no
// address given by two records. firstLine is the number, in its file, of the
// body's first line. Each correct record also goes into summary when one is
// given. The file is left wherever reading stopped.
BodyVerdict InspectLodBody(std::FILE* file, BodySummary* summary, std::uint64_t firstLine);

// The same without the where and why.
BodyCheck CheckLodBody(std::FILE* file, BodySummary* summary = nullptr);
// The message ValidateLodBody shows for a result: 0 (none), 185 or 170.
unsigned BodyCheckMessage(BodyCheck check);

// The check with its message: 185 with the line and the reason beside it
// for a damaged body, 170 when a read fails. Lines are counted from the
// start of the file.
bool ValidateLodBody(std::FILE* file);
bool ValidateLodBody(std::FILE* file, BodySummary& summary);

// The number of the line that the file's position stands in (1 for the
// first); 1 when the position cannot be told. The position is kept.
std::uint64_t LineAtPosition(std::FILE* file);

}  // namespace tavrel
