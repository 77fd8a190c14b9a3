// A small mainframe for the window tests: modules in debug mode, running
// modules, one without a database record, the slot-0 controller.
#pragma once

#include <map>
#include <vector>

#include "app/StartupWarnings.h"
#include "engine/InstrumentLists.h"
#include "engine/ModuleSummaries.h"
#include "ui/InstrumentListSource.h"
#include "values/MakerId.h"

namespace tavrel::test {

inline ListedDevice SampleModule(int frame, int slot, const char* product, bool debugMode) {
  ListedDevice d;
  d.frame = frame;
  d.slot = slot;
  d.manufacturerId = MAKER_VXI_ID;
  d.hasRecord = true;
  d.nomenclature = product;
  d.messageBased = true;
  d.debugMode = debugMode;
  d.fwMajor = 2;
  d.fwMinor = 4;
  d.serialNumber = (1u << 27) | (31u << 22) | static_cast<unsigned>(1000 + slot);
  d.supported = debugMode;
  d.newMajor = 2;
  d.newMinor = 6;
  return d;
}

inline std::vector<ListedDevice> SampleDevices() {
  ListedDevice controller;  // slot 0: never listed
  ListedDevice foreign;
  foreign.frame = 1;
  foreign.slot = 5;
  foreign.manufacturerId = 0x0FFF;
  return {controller,
          SampleModule(0, 3, "XQVM910DSO", true),
          SampleModule(0, 4, "XQVM920ADC", true),
          SampleModule(0, 7, "XQVM930DIO", false),
          SampleModule(1, 2, "XQVM910DSO", true),
          foreign};
}

// States for the sample devices, one of each kind that needs the user:
// MF/Slot-3's write failed, MF/Slot-4 is current, Exp-1/Slot-2 has a newer
// image, and the others are as they are listed.
inline std::map<int, ModuleSummary> SampleSummaries(const std::vector<ListedDevice>& devices,
                                                    bool multiFrame) {
  std::map<int, ModuleSummary> out;
  const UnfinishedWrite broken{"bench", "MF/Slot-3", "", "ARCHIVE/AB01003-Xk3P9a.LOD"};
  HistoryRecord failed;
  failed.time = "2026-12-13T05:20:31Z";
  failed.command = "load";
  failed.result = "failed";
  failed.note = "restore from ARCHIVE/AB01003-Xk3P9a.LOD";
  failed.messages = {177};
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const ListedDevice& d = devices[i];
    if (d.slot < 0) continue;
    ModuleSummary s;
    s.deviceIndex = static_cast<int>(i);
    s.frame = d.frame;
    s.slot = d.slot;
    const std::string frameName = d.frame == 0 ? "MF" : "Exp-" + std::to_string(d.frame);
    s.position = multiFrame ? frameName + "/Slot-" + std::to_string(d.slot) : std::to_string(d.slot);
    s.where = multiFrame ? s.position : "Slot " + s.position;
    s.product = d.hasRecord ? d.nomenclature : "";
    s.modelCode = 257;
    s.version = d.hasRecord ? "2.4" : "";
    s.imageVersion = d.supported ? "2.6" : "";
    ModuleStateFacts f;
    f.hasRecord = d.hasRecord;
    f.debugMode = d.debugMode;
    f.version = s.version;
    f.imageVersion = s.imageVersion;
    f.imageNewer = d.frame == 1 && d.slot == 2;
    if (d.frame == 0 && d.slot == 3) {
      s.lastRecords = {failed};
      f.lastRecord = &s.lastRecords.front();
      f.unfinished = &broken;
    }
    if (d.frame == 0 && d.slot == 4) f.imageVersion.clear();
    s.state = StateOf(f);
    s.keptImage = s.state.restoreFrom;
    out.emplace(s.deviceIndex, std::move(s));
  }
  return out;
}

// A source over devices whose multi-frame flag the test can flip.
struct SampleSource {
  std::vector<ListedDevice> devices = SampleDevices();
  bool multiFrame = true;
  bool withStates = false;  // the sample states beside the lines

  InstrumentListSource Source() {
    InstrumentListSource source{[this] { return BuildInstrumentLines(devices, multiFrame); },
                                [this] { return multiFrame; }};
    if (withStates) source.summaries = [this] { return SampleSummaries(devices, multiFrame); };
    return source;
  }
};

}  // namespace tavrel::test
