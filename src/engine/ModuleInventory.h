// What each found module is, in one row: its place and VISA resource, who
// made it and what it is, whether it runs its debugger or its application,
// its serial number and versions, what it says of its own image, the image
// that waits for it, whether that is newer and who signed it, and what was
// last done to it. The same rows for every front end; asking a module its
// checksum is the only thing it sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instrument/ModuleEvents.h"
#include "lodfile/FirmwareSignature.h"
#include "history/HistoryRecord.h"
#include "engine/UpdateCandidates.h"

namespace tavrel {

class CTavrelApp;
class CInstrument;
struct UpdateChoices;

// "debug" (it runs its debugger: it can be written), "application", or
// nullptr when that is not known (another program holds it, or it is not
// message-based and has no such modes).
const char* ModuleModeName(const CInstrument& device);

struct InventoryRow {
  int deviceIndex = -1;
  int frame = -1;
  int slot = -1;
  std::string position;      // as the lists show it
  std::string resource;      // the VISA resource name
  std::uint16_t manufacturerId = 0;
  std::string manufacturer;  // the record's name; empty without a record
  std::string product;       // the record's; empty without one
  std::uint16_t modelCode = 0;
  const char* mode = nullptr;  // ModuleModeName
  bool inUse = false;          // another program holds its lock (181)
  bool messageBased = false;
  std::string serial;           // empty when none was read
  std::string firmwareVersion;  // "2.3"; empty when not read
  std::string hardwareVersion;  // empty when not read
  std::string debuggerVersion;  // "1.6" for a module in its debugger; else empty
  // Asked only of a module in its debugger, the state in which the
  // checksum command asks it; none for the others.
  std::optional<ChecksumReading> checksum;
  UpdateCandidate update;  // the image that waits for it, and what update would do
  // The waiting image's signature, as the write pipeline judges it; none
  // when no image waits.
  std::optional<ImageSignature> imageSignature;
  std::optional<HistoryRecord> lastRecord;
};

struct Inventory {
  std::vector<InventoryRow> rows;  // upper list first, each list in its order
  std::string historyFile;
  std::string historyProblem;      // why the history could not be read; empty: it was
};

Inventory TakeInventory(const CTavrelApp& app, const UpdateChoices& choices);

}  // namespace tavrel
