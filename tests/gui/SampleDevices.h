// A small mainframe for the window tests: modules in debug mode, running
// modules, one without a database record, the slot-0 controller.
#pragma once

#include <vector>

#include "engine/InstrumentLists.h"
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

// A source over devices whose multi-frame flag the test can flip.
struct SampleSource {
  std::vector<ListedDevice> devices = SampleDevices();
  bool multiFrame = true;

  InstrumentListSource Source() {
    return {[this] { return BuildInstrumentLines(devices, multiFrame); },
            [this] { return multiFrame; }};
  }
};

}  // namespace tavrel::test
