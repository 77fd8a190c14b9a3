// The scan: find every VXI instrument, fill its record, match it against
// the database, look up its waiting firmware and sort by position.
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "lodfile/FileHeader.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "modules/ModuleMatch.h"
#include "modules/ModuleRecord.h"
#include "platform/Clock.h"
#include "port/KeyboardWait.h"
#include "port/ScanningDlg.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/MakerId.h"
#include "values/Position.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

constexpr char kFindExpression[] = "?*INSTR";
constexpr std::uint32_t kPauseBetweenResourcesMs = 10;

// Closes a find list on every way out of the scan.
class FindListCloser {
 public:
  explicit FindListCloser(ViFindList list) : list_(list) {}
  ~FindListCloser() { Visa().viClose(list_); }
  FindListCloser(const FindListCloser&) = delete;
  FindListCloser& operator=(const FindListCloser&) = delete;

 private:
  ViFindList list_;
};

}  // namespace

int DevArray::Scan(CScanningDlg& dialog, ScanPass pass) {
  // Records of an earlier scan keep their sessions for the resources found
  // again; the slots they leave are filled afresh.
  for (int i = iNumDevicesInArray; i < kMaxDevices; ++i) {
    CInstrument& record = Entry(i).device;
    if (record.isOpen) heldSessions_.push_back(record);
    record = CInstrument();
  }
  // Decided by every device this scan finds, not left from an earlier one.
  bMultiFrame = 0;

  ViFindList list = VI_NULL;
  ViUInt32 matches = 0;
  char name[VI_FIND_BUFLEN + 1] = {};
  const ViStatus status = Visa().viFindRsrc(g_viDefaultRM, kFindExpression, &list, &matches, name);
  if (status == VI_ERROR_RSRC_NFOUND) {
    ShowWarning(kWarnNoInstruments);
    return 0;
  }
  if (status != VI_SUCCESS) {
    if (!ViIsError(status)) Visa().viClose(list);
    ReportVisaError(kErrFindInstruments, g_viDefaultRM, status);
    return 0;
  }
  {
    // A full array ends the walk; the devices taken are matched and sorted
    // all the same, so the lists never show them half described.
    FindListCloser closer(list);
    bool room = TakeResource(name, dialog, pass);
    for (ViUInt32 remaining = matches > 0 ? matches - 1 : 0; room && remaining != 0; --remaining) {
      WaitTicks(kPauseBetweenResourcesMs, true);
      std::memset(name, 0, sizeof name);
      if (Visa().viFindNext(list, name) != VI_SUCCESS) break;
      room = TakeResource(name, dialog, pass);
    }
  }
  if (!MatchDevices()) return 0;
  SortByPosition();
  return 0;
}

bool DevArray::TakeResource(const char* name, CScanningDlg& dialog, ScanPass pass) {
  if (!IsVxiInstrumentName(name)) return true;
  if (std::strlen(name) >= CInstrument::kNameSize) {
    std::cerr << "tavrel: resource name longer than " << CInstrument::kNameSize - 1
              << " characters skipped: " << name << "\n";
    return true;
  }
  if (iNumDevicesInArray >= kMaxDevices) {
    ShowError(kErrTooManyInstruments);
    return false;
  }
  // A device taken now has no match yet, whatever an earlier scan left here.
  DeviceEntry& entry = Entry(iNumDevicesInArray++);
  entry = DeviceEntry{TakeRecordFor(name)};
  dialog.SetDeviceCount(iNumDevicesInArray);
  entry.device.Init(name, pass);
  return true;
}

namespace {

// What is shown while one device is described (its firmware file's header,
// its serial number) names it, as a command's messages do.
class DescribingDevice {
 public:
  DescribingDevice(int index, const CInstrument& device, bool severalFrames) {
    Ui().SetCurrentModule({index, severalFrames ? SlotName(device.framenum, device.slotnum)
                                                : "Slot " + std::to_string(device.slotnum)});
  }
  ~DescribingDevice() { Ui().SetCurrentModule({}); }
  DescribingDevice(const DescribingDevice&) = delete;
  DescribingDevice& operator=(const DescribingDevice&) = delete;
};

}  // namespace

bool DevArray::MatchDevices() {
  bool severalFrames = false;
  for (int index = 0; index < iNumDevicesInArray; ++index)
    severalFrames = severalFrames || Entry(index).device.framenum > 0;
  for (int index = 0; index < iNumDevicesInArray; ++index) {
    DeviceEntry& entry = Entry(index);
    CInstrument& device = entry.device;
    const DescribingDevice describing(index, device, severalFrames);
    const int manufacturer = device.manufactureID;
    const CModuleRecord* record = MatchModuleRecord(g_DataBase, device);
    entry.record = record;
    if (record != nullptr) {
      std::unique_ptr<CFileHeader> header(new (std::nothrow) CFileHeader);
      if (!header) {
        ShowError(kErrOutOfMemory);
        return false;
      }
      const char* nomenclature = record->Nomenclature();
      if (nomenclature != nullptr && header->ReadFirmwareHeader(nomenclature)) {
        entry.supported = 1;
        entry.newVersionMajor = header->GetVersionMajor();
        entry.newVersionMinor = header->GetVersionMinor();
      } else {
        entry.supported = 0;
      }
      if (device.locked && manufacturer == MAKER_VXI_ID) device.Commands().ReadSerialNumber();
    }
    // Any device outside the main frame makes every position need its frame.
    if (device.framenum > 0) bMultiFrame = 1;
  }
  for (DeviceEntry& entry : entries_) entry.device.severalFrames = bMultiFrame != 0;
  return true;
}

}  // namespace tavrel
