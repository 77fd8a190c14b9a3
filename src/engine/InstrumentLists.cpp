/*
 * Turns the device array into the lines of the main window's two instrument lists. ListedDevicesOf
 * copies each device's fields, and the name from its matched database record, into a ListedDevice.
 * BuildInstrumentLines then skips devices without a slot, formats the rest with ListLineText and
 * puts each line in the supported or unsupported list by the device's debug-mode flag, keeping the
 * device's array index with the line. The version helpers turn an unread or zero version into
 * "*.*" or empty text.
 */
#include "engine/InstrumentLists.h"

#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "modules/ModuleMatch.h"
#include "modules/ModuleRecord.h"
#include "values/MakerId.h"
#include "values/Position.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

std::string VersionText(int major, int minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace

std::string FirmwareRevisionText(std::uint16_t major, std::uint16_t minor) {
  // Only both halves together count as no version: (2, 4) gives "2.4" and (0, 4) gives "0.4",
  // while (0, 0) and (0xFFFF, 0xFFFF) give "*.*".
  if ((major == 0xFFFF && minor == 0xFFFF) || (major == 0 && minor == 0)) return "*.*";
  return VersionText(major, minor);
}

std::string KnownVersion(std::uint16_t major, std::uint16_t minor) {
  std::string text = FirmwareRevisionText(major, minor);
  // Comparing the text covers both no-version cases with one test.
  return text == "*.*" ? std::string() : text;
}

std::string ListLineText(const ListedDevice& d, bool multiFrame) {
  std::string line = d.manufacturerId == MAKER_VXI_ID ? "Vandelorn\t" : "******\t";
  line += d.hasRecord ? d.nomenclature + "\t" : std::string("************\t");
  line += multiFrame ? SlotName(d.frame, d.slot) : std::to_string(d.slot);
  line += "\t";
  // A device without a record gets placeholders for serial and both versions. A matched device
  // that is not message based gets nothing after its slot column, so its line ends with that tab.
  if (!d.hasRecord) {
    line += "********\t*.*\t*.*\t";
  } else if (d.messageBased) {
    line += SerialNumberToText(d.serialNumber);
    line += "\t";
    line += FirmwareRevisionText(d.fwMajor, d.fwMinor);
    line += "\t";
    // New Rev shows a number only when an image waits for the device.
    line += d.supported ? VersionText(d.newMajor, d.newMinor) : std::string("*.*");
  }
  return line;
}

InstrumentLines BuildInstrumentLines(const std::vector<ListedDevice>& devices, bool multiFrame) {
  InstrumentLines lines;
  lines.multiFrame = multiFrame;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const ListedDevice& d = devices[i];
    if (d.slot == -1) continue;
    // The line keeps i, the device's position in the vector, so skipping slotless devices does not
    // shift the index of any other line.
    ListLine line{ListLineText(d, multiFrame), static_cast<int>(i)};
    (d.debugMode ? lines.supported : lines.unsupported).push_back(std::move(line));
  }
  return lines;
}

std::vector<ListedDevice> ListedDevicesOf(const DevArray& devices, const CDataBase& database) {
  std::vector<ListedDevice> listed;
  for (int i = 0; i < devices.GetCount(); ++i) {
    const CInstrument& device = *devices.GetDevice(i);
    ListedDevice d;
    d.slot = device.slotnum;
    d.frame = device.framenum;
    d.manufacturerId = device.manufactureID;
    d.messageBased = device.messageBased != 0;
    d.debugMode = device.debugMode != 0;
    d.fwMajor = device.fwmajor_ver;
    d.fwMinor = device.fwminor_ver;
    d.serialNumber = device.serialnumber;
    // Matched as discovery matches.
    const CModuleRecord* record = MatchModuleRecord(database, device);
    d.hasRecord = record != nullptr;
    // A record without a nomenclature leaves the name empty while hasRecord stays true.
    if (record != nullptr && record->Nomenclature() != nullptr)
      d.nomenclature = record->Nomenclature();
    d.supported = devices.IsSupported(i) != 0;
    d.newMajor = devices.GetNewVersionMajor(i);
    d.newMinor = devices.GetNewVersionMinor(i);
    listed.push_back(std::move(d));
  }
  return listed;
}

InstrumentLines BuildInstrumentLines(const DevArray& devices, const CDataBase& database) {
  return BuildInstrumentLines(ListedDevicesOf(devices, database), devices.IsMultiFrame() != 0);
}

const char* ListHeadingText(bool multiFrame) {
  return multiFrame ? "Manufacturer\tProduct\tFrame/Slot\tSerial #\tFW Rev\tNew Rev"
                    : "Manufacturer\tProduct\tSlot\tSerial #\tFW Rev\tNew Rev";
}

}  // namespace tavrel
