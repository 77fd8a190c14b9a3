#include "engine/NewerFirmwareSelection.h"

#include "engine/UpdateCandidates.h"
#include "engine/UpdateChoices.h"

namespace tavrel {

std::vector<int> ModulesWithNewerFirmware(const CTavrelApp& app) {
  std::vector<int> devices;
  // The window never downgrades: Archive and load asks for no such thing.
  const UpdateChoices choices;
  for (const UpdateCandidate& c : UpdateCandidates(app, choices))
    if (c.action == UpdateAction::Update) devices.push_back(c.deviceIndex);
  return devices;
}

}  // namespace tavrel
