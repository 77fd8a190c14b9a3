// One Motorola S-record line of a .LOD body.
#pragma once

#include <string_view>

namespace tavrel {

// Record types that end a body.
inline bool IsEndRecordType(int type) { return type == 7 || type == 8 || type == 9; }

// The record type 0..9 of a correct record (the line given without its LF),
// or -1: types 1, 2, 4, 5 and 6 are refused, the count must match the
// length, every field must be hexadecimal and the checksum must agree.
int CheckSRecord(std::string_view line);

}  // namespace tavrel
