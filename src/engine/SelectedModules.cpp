/*
 * Turns device indices into the modules a command works on, keeping the order given, and names
 * each module by frame and slot or by slot alone.
 */
#include "engine/SelectedModules.h"

#include <algorithm>

#include "modules/DevArray.h"
#include "values/Position.h"

namespace tavrel {

std::string SelectedModule::PositionText() const {
  return multiFrame ? SlotName(device->framenum, device->slotnum)
                    : std::to_string(device->slotnum);
}

std::string SelectedModule::TitleName() const {
  // In a single frame the slot number gets the prefix, so slot 4 becomes "Slot 4".
  return multiFrame ? PositionText() : "Slot " + PositionText();
}

std::vector<SelectedModule> ModulesOf(const std::vector<int>& targets) {
  std::vector<SelectedModule> out;
  for (const int index : targets) {
    // The limit counts modules kept, not indices read, so invalid or repeated indices do not use
    // up places.
    if (out.size() >= static_cast<std::size_t>(kSupportedListLimit)) break;
    CInstrument* device = index < 0 ? nullptr : g_DevArray.GetDevice(index);
    if (device == nullptr) continue;
    // The first occurrence of a repeated index keeps its place, and later ones are dropped.
    if (std::any_of(out.begin(), out.end(), [index](const SelectedModule& m) { return m.deviceIndex == index; }))
      continue;
    out.push_back({index, device, g_DevArray.GetRecord(index), g_DevArray.IsMultiFrame() != 0});
  }
  return out;
}

// Indices that ModulesOf leaves out are not checked.
bool AnyInDebugMode(const std::vector<int>& targets) {
  for (const SelectedModule& m : ModulesOf(targets))
    if (m.device->debugMode) return true;
  return false;
}

}  // namespace tavrel
