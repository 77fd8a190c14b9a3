#include "cli/InstanceMarker.h"

#include "platform/UiPort.h"

namespace tavrel::cli {

bool TakeInstanceMarker(NamedMarker& marker) {
  marker = NamedMarker("Tavrelmap");
  if (!marker.HeldElsewhere()) return true;
  MessageBoxContent box;
  box.text = "There is already an instance of 'Tavrel' running!";
  box.caption = "Tavrel - Error";
  box.icon = MessageIcon::Exclamation;
  Ui().ShowMessageBox(box);
  return false;
}

}  // namespace tavrel::cli
