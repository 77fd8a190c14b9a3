// The modules a firmware command acts on: the ones a front end names (the
// window its highlighted rows, tavrel-cli its -m positions), in the order
// given, each with what the command needs to know.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

class CInstrument;
class CModuleRecord;

// The device array's limit: positions beyond it are never worked on.
inline constexpr int kSupportedListLimit = 64;

struct SelectedModule {
  int deviceIndex = -1;   // in g_DevArray
  CInstrument* device = nullptr;
  const CModuleRecord* record = nullptr;  // supported-module record, may be absent
  bool multiFrame = false;                // named by frame and slot, else by slot

  // "MF/Slot-3" on a multi-frame system, else the slot number.
  std::string PositionText() const;
  // As titles name it: "MF/Slot-3", or "Slot 4" in a single frame.
  std::string TitleName() const;
};

// The modules of these device indices; an index that names no found device,
// one given twice, and any beyond the list's limit are left out.
std::vector<SelectedModule> ModulesOf(const std::vector<int>& targets);

// Whether any of them is a module running its debugger.
bool AnyInDebugMode(const std::vector<int>& targets);

}  // namespace tavrel
