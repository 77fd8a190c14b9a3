// The lines of the main window's two instrument lists: which list each found
// device goes to and the tab-separated text of its line. Computed here so
// that every front end and the tests see the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/InstrumentLines.h"

namespace tavrel {

class CDataBase;
class DevArray;

// What a list line needs to know about one found device.
struct ListedDevice {
  int slot = -1;
  int frame = -1;
  std::uint16_t manufacturerId = 0;
  bool hasRecord = false;   // matched with a database record
  std::string nomenclature; // the record's product name
  bool messageBased = false;
  bool debugMode = false;
  std::uint16_t fwMajor = 0xFFFF;
  std::uint16_t fwMinor = 0xFFFF;
  std::uint32_t serialNumber = 0xFFFFFFFF;
  bool supported = false;   // a firmware image waits for it
  int newMajor = 0;
  int newMinor = 0;
};

// "*.*" when the version was not read (0xFFFF.0xFFFF) or is 0.0, else "%d.%d".
std::string FirmwareRevisionText(std::uint16_t major, std::uint16_t minor);
// The same, empty instead of "*.*": for a record or a document, where an
// unknown version is no text.
std::string KnownVersion(std::uint16_t major, std::uint16_t minor);

// The tab-separated line of one device.
std::string ListLineText(const ListedDevice& device, bool multiFrame);

// Lines for devices given in device-array order (index = position in the
// vector); devices without a slot are not listed.
InstrumentLines BuildInstrumentLines(const std::vector<ListedDevice>& devices, bool multiFrame);

// The devices of the array as the lists see them, each matched with its
// database record the way discovery matches it.
std::vector<ListedDevice> ListedDevicesOf(const DevArray& devices, const CDataBase& database);
// The lines of the array's devices, with its multi-frame flag.
InstrumentLines BuildInstrumentLines(const DevArray& devices, const CDataBase& database);

// The heading painted above each list.
const char* ListHeadingText(bool multiFrame);

}  // namespace tavrel
