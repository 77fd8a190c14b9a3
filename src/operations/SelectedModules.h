// The modules a firmware command acts on: the highlighted entries of the
// upper list, in list order, each with what the command needs to know.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

class CInstrument;
class CModuleRecord;

// The device array's limit: positions beyond it are never worked on.
inline constexpr int kSupportedListLimit = 64;

struct SelectedModule {
  int position = -1;      // in the upper list, 0..63
  int deviceIndex = -1;   // in g_DevArray
  CInstrument* device = nullptr;
  const CModuleRecord* record = nullptr;  // supported-module record, may be absent
  bool multiFrame = false;                // named by frame and slot, else by slot

  // "MF/Slot-3" on a multi-frame system, else the slot number.
  std::string PositionText() const;
};

// Positions beyond the limit, and entries that name no found
// device, are left out.
std::vector<SelectedModule> HighlightedModules();

// Whether any highlighted entry is a module running its debugger.
bool AnyHighlightedInDebugMode();

}  // namespace tavrel
