// The codes of the error dialogs as they are shown, for whoever keeps a
// record of what a command said about each module (the history).
#pragma once

#include <functional>

namespace tavrel {

using ShownCodeListener = std::function<void(unsigned code)>;

// One listener at a time; an empty one stops listening. The previous one
// is given back, so a listener can put it back when it goes. Thread: the
// core's (set and called by the thread that runs the core).
ShownCodeListener SetShownCodeListener(ShownCodeListener listener);

// Called by the error reporting each time it shows a dialog with a code.
void NoteShownCode(unsigned code);

}  // namespace tavrel
