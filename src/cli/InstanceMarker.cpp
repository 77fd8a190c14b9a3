/*
 * Takes the named marker that keeps a second copy of Tavrel from running, and tells the user in a
 * message box when the marker is held elsewhere or cannot be used.
 */
#include "cli/InstanceMarker.h"

#include "app/StartupWarnings.h"
#include "port/UiPort.h"

namespace tavrel::cli {

bool TakeInstanceMarker(NamedMarker& marker) {
  marker = NamedMarker("Tavrelmap");
  if (marker.Held()) return true;
  // Neither held here nor held elsewhere: the marker itself is unusable.
  if (!marker.HeldElsewhere()) {
    ReportUnusableMarker(marker.Problem());
    return false;
  }
  MessageBoxContent box;
  box.text = "There is already an instance of 'Tavrel' running!";
  box.caption = "Tavrel - Error";
  box.icon = MessageIcon::Exclamation;
  Ui().ShowMessageBox(box);
  return false;
}

void ReportUnusableMarker(const std::string& problem) {
  MessageBoxContent box;
  box.text = InstanceMarkerProblem(problem) + "\nAnother copy of Tavrel may be running unnoticed.";
  box.caption = "Tavrel - Error";
  box.icon = MessageIcon::Stop;
  Ui().ShowMessageBox(box);
}

}  // namespace tavrel::cli
