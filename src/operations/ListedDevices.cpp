/*
 * Copies each discovered device's fields into a ListedDevice, adds the nomenclature of its matched
 * module record and the array's support and new-version data, and passes the list to
 * BuildInstrumentLines.
 */
#include "operations/ListedDevices.h"

#include "modules/DevArray.h"
#include "modules/ModuleMatch.h"
#include "modules/ModuleRecord.h"

namespace tavrel {

std::vector<ListedDevice> ListedDevicesFromDevArray() {
  std::vector<ListedDevice> out;
  for (int i = 0; i < g_DevArray.GetCount(); ++i) {
    const CInstrument& d = *g_DevArray.GetDevice(i);
    ListedDevice l;
    l.slot = d.slotnum;
    l.frame = d.framenum;
    l.manufacturerId = d.manufactureID;
    const CModuleRecord* record = MatchModuleRecord(d);
    l.hasRecord = record != nullptr;
    // The nomenclature keeps its default when there is no record or the record has none.
    if (record != nullptr && record->Nomenclature() != nullptr)
      l.nomenclature = record->Nomenclature();
    l.messageBased = d.messageBased != 0;
    l.debugMode = d.debugMode != 0;
    l.fwMajor = d.fwmajor_ver;
    l.fwMinor = d.fwminor_ver;
    l.serialNumber = d.serialnumber;
    // Support and the new version come from the array by index, not from the device.
    l.supported = g_DevArray.IsSupported(i) != 0;
    l.newMajor = g_DevArray.GetNewVersionMajor(i);
    l.newMinor = g_DevArray.GetNewVersionMinor(i);
    out.push_back(std::move(l));
  }
  return out;
}

InstrumentLines CurrentInstrumentLines() {
  return BuildInstrumentLines(ListedDevicesFromDevArray(), g_DevArray.IsMultiFrame() != 0);
}

}  // namespace tavrel
