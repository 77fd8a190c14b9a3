// Why a body line is not a record a module takes, in words a user can act
// on. Asked only after CheckSRecord refused the line, so it may take its
// time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrel {

// text: the line without its LF, cut at the line buffer's capacity when
// length (the whole line's) is longer.
std::string RecordLineFault(std::string_view text, std::size_t length);

// Whether the text holds bytes that no record text holds (NUL, other
// control characters than CR, tab and Ctrl-Z, bytes of 128 and up).
bool LooksBinary(std::string_view text);

}  // namespace tavrel
