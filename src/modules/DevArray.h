// The found devices: up to 64 instruments, addressed everywhere by device
// index, each with its database record, supported flag and the version of
// the firmware image that waits for it. One instance, g_DevArray.
#pragma once

#include <string>
#include <vector>

#include "instrument/Instrument.h"

namespace tavrel {

class CModuleRecord;
class CScanningDlg;

class DevArray {
 public:
  static constexpr int kMaxDevices = 64;

  DevArray();

  // Finds every VXI instrument through the default resource manager, fills
  // one record per instrument, matches it against the database, looks up
  // its waiting firmware and sorts by position. Returns 0.
  int Scan(CScanningDlg& dialog, ScanPass pass = ScanPass::Normal);
  // Count 0 and every supported flag and new version 0. Records keep their
  // sessions, which the next scan reuses for the same resource names.
  void Clear();
  // Forgets every record and session; for when the resource-manager session
  // that owned the sessions has been closed.
  void Reset();

  int GetCount() const { return iNumDevicesInArray; }
  // The device record, or null when index is not below the count.
  CInstrument* GetDevice(int index);
  const CInstrument* GetDevice(int index) const;
  // Entries of device i (no range check; callers pass indexes below the
  // count).
  int IsSupported(int i) const { return Entry(i).supported; }
  int GetNewVersionMajor(int i) const { return Entry(i).newVersionMajor; }
  int GetNewVersionMinor(int i) const { return Entry(i).newVersionMinor; }
  const CModuleRecord* GetRecord(int i) const { return Entry(i).record; }
  int IsMultiFrame() const { return bMultiFrame; }

  // Orders the devices by position key (signed 16-bit), stably; each
  // device's entries move with it.
  void SortByPosition();

 private:
  // One found device and what the scan learnt about it.
  struct DeviceEntry {
    CInstrument device;
    int supported = 0;
    const CModuleRecord* record = nullptr;
    int newVersionMajor = 0;
    int newVersionMinor = 0;
  };

  const DeviceEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  DeviceEntry& Entry(int i) { return entries_[static_cast<std::size_t>(i)]; }

  // Takes one resource of the find list; false when the array is full (the
  // walk then ends, after message 138).
  bool TakeResource(const char* name, CScanningDlg& dialog, ScanPass pass);
  // Record for a resource: its record of an earlier scan when there is one
  // (same session), else a fresh one.
  CInstrument TakeRecordFor(const char* name);
  // Matches devices 0..count-1 against the database; false when a header
  // object could not be had (reported).
  bool MatchDevices();

  // Always kMaxDevices long: entries past the count keep their sessions
  // for the next scan.
  std::vector<DeviceEntry> entries_;
  int iNumDevicesInArray = 0;
  int bMultiFrame = 0;

  // Records whose session is open but that the current scan has not (yet)
  // found again: one session per resource name for the whole run.
  std::vector<CInstrument> heldSessions_;

  friend struct DevArrayTestAccess;
};

// The devices found by the last scan. Thread: the core's, touched by the
// thread that runs the core (the GUI's worker while a job is in hand); the
// GUI thread reads it only between jobs.
extern DevArray g_DevArray;

// True for names of VXI instruments: longer than "GPIB-VXI" and beginning
// with it, or longer than "VXI" and beginning with it (letter case counts).
bool IsVxiInstrumentName(const char* name);

}  // namespace tavrel
