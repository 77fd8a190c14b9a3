/*
 * Builds the list of modules a firmware command works on from the upper list's highlighted
 * entries, scanning positions in order and pairing each with its device and record from
 * g_DevArray. AnyHighlightedInDebugMode reuses that same scan.
 */
#include "operations/SelectedModules.h"

#include <algorithm>

#include "modules/DevArray.h"
#include "port/UiPort.h"
#include "values/Position.h"

namespace tavrel {

std::string SelectedModule::PositionText() const {
  return multiFrame ? SlotName(device->framenum, device->slotnum)
                    : std::to_string(device->slotnum);
}

std::vector<SelectedModule> HighlightedModules() {
  std::vector<SelectedModule> out;
  UiPort& ui = Ui();
  // Positions at or beyond kSupportedListLimit are never scanned, even if the list shows more
  // entries.
  const int count = std::min(ui.SupportedListCount(), kSupportedListLimit);
  for (int position = 0; position < count; ++position) {
    if (!ui.IsSupportedListSelected(position)) continue;
    const int index = ui.SupportedListDeviceIndex(position);
    CInstrument* device = g_DevArray.GetDevice(index);
    // Entries with a negative index or no device are dropped, so every returned module has a
    // non-null device.
    if (index < 0 || device == nullptr) continue;
    out.push_back({position, index, device, g_DevArray.GetRecord(index),
                   g_DevArray.IsMultiFrame() != 0});
  }
  return out;
}

bool AnyHighlightedInDebugMode() {
  for (const SelectedModule& m : HighlightedModules())
    if (m.device->debugMode) return true;
  return false;
}

}  // namespace tavrel
