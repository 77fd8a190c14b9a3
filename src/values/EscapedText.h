// Text that came from outside (file and folder names, TAVREL.DAT, .LOD
// headers, the history file) as it may meet a terminal or a file name: each
// control character (C0, DEL, C1) and each byte that is not part of UTF-8
// as an escape ("\n", "\t", "\x1B"), so that a name can neither begin a
// line of its own nor send the terminal a command.
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

enum class LineBreaks { Escaped, Kept };

// With LineBreaks::Kept a LF stays as it is: for a message whose lines are
// its own, made of parts that were escaped already.
std::string EscapedText(std::string_view text, LineBreaks breaks = LineBreaks::Escaped);

}  // namespace tavrel
