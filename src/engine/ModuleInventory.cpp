/*
 * Builds the inventory of the modules an update could concern, one row per candidate whose device
 * is still in g_DevArray. Each row gathers what the device reports, the maker name the lists use
 * or else the record's, a checksum answer from locked debug-mode modules, the signature in force
 * for the candidate's image, and the last history record for the same frame and slot.
 * TakeInventory reads the history file once for all rows and passes on any problem found in it.
 */
#include "engine/ModuleInventory.h"

#include "instrument/Instrument.h"
#include "modules/DevArray.h"
#include "modules/ModuleRecord.h"
#include "engine/FirmwareTrustGuard.h"
#include "engine/InstrumentLists.h"
#include "history/LastHistoryRecords.h"
#include "platform/HistoryFile.h"
#include "platform/Settings.h"
#include "port/UiPort.h"
#include "values/MakerId.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

// As the instrument lists name the maker.
constexpr char kListedMakerName[] = "Vandelorn";

// What the module answers to the checksum query; its messages name it.
ChecksumReading AskChecksum(CInstrument& device, int deviceIndex, const std::string& position) {
  // The current module is cleared right after the query, so that messages from later steps are not
  // credited to this one.
  Ui().SetCurrentModule({deviceIndex, position});
  // The buffer starts zeroed, so it holds a terminated string even if the query writes nothing
  // into it.
  char text[kChecksumTextSize] = {};
  ChecksumReading reading;
  switch (device.Commands().CheckChecksum(text)) {
    case ModuleCommands::Checksum::Good: reading.result = ChecksumResult::Good; break;
    case ModuleCommands::Checksum::Bad: reading.result = ChecksumResult::Bad; break;
    case ModuleCommands::Checksum::NoReply: reading.result = ChecksumResult::NoReply; break;
  }
  reading.value = ChecksumValueText(text);
  Ui().SetCurrentModule({});
  return reading;
}

InventoryRow RowOf(const UpdateCandidate& candidate, const LastHistoryRecords& history,
                   bool multiFrame) {
  InventoryRow row;
  CInstrument& device = *g_DevArray.GetDevice(candidate.deviceIndex);
  const CModuleRecord* record = g_DevArray.GetRecord(candidate.deviceIndex);
  row.deviceIndex = candidate.deviceIndex;
  row.frame = device.framenum;
  row.slot = device.slotnum;
  row.position = candidate.position;
  row.resource = device.devname;
  row.manufacturerId = device.manufactureID;
  // The maker by the name the lists give it, another by its record's.
  if (device.manufactureID == MAKER_VXI_ID)
    row.manufacturer = kListedMakerName;
  else if (record != nullptr && record->ManufactureName() != nullptr)
    row.manufacturer = record->ManufactureName();
  row.product = candidate.product;
  row.modelCode = device.modelCode;
  row.mode = ModuleModeName(device);
  row.inUse = device.isOpen != 0 && device.locked == 0;
  row.messageBased = device.messageBased != 0;
  row.serial = SerialNumberToText(device.serialnumber);
  row.firmwareVersion = KnownVersion(device.fwmajor_ver, device.fwminor_ver);
  row.hardwareVersion = KnownVersion(device.hwmajor_ver, device.hwminor_ver);
  // Shown only for a debug-mode module with a generation above zero, as "generation.version": 3
  // and 1 give "3.1".
  if (device.debugMode != 0 && device.debuggerGeneration > 0)
    row.debuggerVersion =
        std::to_string(device.debuggerGeneration) + "." + std::to_string(device.debuggerVersion);
  // Only a module in debug mode that is also locked is queried. In a single-frame system the title
  // puts "Slot " before the position.
  if (device.debugMode != 0 && device.locked != 0) {
    const std::string titled = multiFrame ? candidate.position : "Slot " + candidate.position;
    row.checksum = AskChecksum(device, candidate.deviceIndex, titled);
  }
  row.update = candidate;
  // A candidate without an image gets no signature.
  if (!candidate.image.empty()) row.imageSignature = ImageSignatureInForce(candidate.image);
  // The last record is found by frame and slot, so it belongs to the place in the system,
  // whichever module now sits there.
  if (const auto last = history.byPlace.find({row.frame, row.slot}); last != history.byPlace.end())
    row.lastRecord = last->second;
  return row;
}

}  // namespace

const char* ModuleModeName(const CInstrument& device) {
  // A mode is named only for a locked, message-based module; otherwise nullptr means no mode is
  // shown.
  if (device.locked == 0 || device.messageBased == 0) return nullptr;
  return device.debugMode != 0 ? "debug" : "application";
}

Inventory TakeInventory(const CTavrelApp& app, const UpdateChoices& choices) {
  Inventory inventory;
  inventory.historyFile = HistoryFilePath(CurrentSettings());
  const LastHistoryRecords history = ReadLastHistoryRecords(inventory.historyFile);
  inventory.historyProblem = history.problem;
  const bool multiFrame = g_DevArray.IsMultiFrame() != 0;
  // A candidate whose index no longer yields a device is left out rather than dereferenced in
  // RowOf.
  for (const UpdateCandidate& candidate : UpdateCandidates(app, choices))
    if (g_DevArray.GetDevice(candidate.deviceIndex) != nullptr)
      inventory.rows.push_back(RowOf(candidate, history, multiFrame));
  return inventory;
}

}  // namespace tavrel
