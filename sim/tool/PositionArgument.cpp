/*
 * Resolves a position text to a module of a loaded Mainframe. The three numeric forms are tried
 * with sscanf before a resource name is parsed. The trailing %c rejects extra text, because a form
 * counts only when sscanf fills exactly its numeric fields and leaves the tail unset. A resource
 * name matches when it equals a module's ResourceName.
 */
#include "tool/PositionArgument.h"

#include <cstdio>

#include "library/ResourceName.h"

namespace tavrel::sim {

ModuleDesc* FindPosition(Mainframe& mainframe, const std::string& position, std::string& error) {
  int frame = -1, slot = -1;
  char tail = 0;
  if (std::sscanf(position.c_str(), "MF/Slot-%d%c", &slot, &tail) == 1) {
    frame = 0;
  } else if (std::sscanf(position.c_str(), "Exp-%d/Slot-%d%c", &frame, &slot, &tail) == 2) {
  } else if (std::sscanf(position.c_str(), "%d/%d%c", &frame, &slot, &tail) == 2) {
  } else if (auto resource = ParseResourceName(position)) {
    for (const ModuleDesc* m : mainframe.AllModules())
      if (ResourceName(mainframe, *m) == resource->Canonical()) return mainframe.Find(m->frame, m->slot);
    error = "no module has the resource name " + resource->Canonical();
    return nullptr;
  } else {
    error = "'" + position + "' is not a position (MF/Slot-3, Exp-1/Slot-2, 0/3 or VXI0::24::INSTR)";
    return nullptr;
  }
  if (ModuleDesc* m = mainframe.Find(frame, slot)) return m;
  error = "no module in frame " + std::to_string(frame) + ", slot " + std::to_string(slot);
  return nullptr;
}

}  // namespace tavrel::sim
