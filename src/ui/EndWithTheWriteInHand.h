// When the window's program ends while a command runs, without the window
// having asked (Qt ends the process itself when its display is lost: an X
// server that stops, an SSH connection that drops), the write in hand is
// carried to its end and recorded before the process goes, or, when its
// erase has not begun, not begun at all; no further module begins. A
// module is then never left half written by the loss of a screen.
#pragma once

namespace tavrel {

class QtPort;

// For the life of the object, a display connection that breaks while the
// core is busy ends the process only after the core, as described above.
class EndWithTheWriteInHand {
 public:
  explicit EndWithTheWriteInHand(QtPort& port);
  ~EndWithTheWriteInHand();
  EndWithTheWriteInHand(const EndWithTheWriteInHand&) = delete;
  EndWithTheWriteInHand& operator=(const EndWithTheWriteInHand&) = delete;
};

}  // namespace tavrel
