#include "report/ShownCodes.h"

#include <utility>

namespace tavrel {

namespace {

// The core runs one command at a time on one thread; no lock is needed.
ShownCodeListener& Listener() {
  static ShownCodeListener listener;
  return listener;
}

}  // namespace

ShownCodeListener SetShownCodeListener(ShownCodeListener listener) {
  return std::exchange(Listener(), std::move(listener));
}

void NoteShownCode(unsigned code) {
  if (Listener()) Listener()(code);
}

}  // namespace tavrel
