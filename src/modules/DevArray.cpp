/*
 * Keeps a fixed 64-slot entry table whose first count entries are the current devices. Clear and
 * Reset empty it at two depths, TakeRecordFor hands back sessions kept from an earlier scan, and
 * SortByPosition orders the live entries.
 */
#include "modules/DevArray.h"

#include <algorithm>
#include <cstring>

namespace tavrel {

DevArray g_DevArray;

DevArray::DevArray() : entries_(kMaxDevices) {}

bool IsVxiInstrumentName(const char* name) {
  auto startsLonger = [name](const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    // Requiring a character after the prefix rejects a name that is exactly "VXI" or "GPIB-VXI".
    return std::strncmp(name, prefix, n) == 0 && name[n] != '\0';
  };
  return startsLonger("GPIB-VXI") || startsLonger("VXI");
}

void DevArray::Clear() {
  iNumDevicesInArray = 0;
  for (DeviceEntry& entry : entries_) {
    entry.supported = 0;
    entry.newVersionMajor = 0;
    entry.newVersionMinor = 0;
  }
}

void DevArray::Reset() {
  Clear();
  // Overwrites every entry, open sessions included, after Clear has already zeroed the count.
  std::fill(entries_.begin(), entries_.end(), DeviceEntry{});
  bMultiFrame = 0;
  heldSessions_.clear();
}

CInstrument* DevArray::GetDevice(int index) {
  if (index < 0 || index >= iNumDevicesInArray) return nullptr;
  return &Entry(index).device;
}

const CInstrument* DevArray::GetDevice(int index) const {
  if (index < 0 || index >= iNumDevicesInArray) return nullptr;
  return &Entry(index).device;
}

CInstrument DevArray::TakeRecordFor(const char* name) {
  for (auto it = heldSessions_.begin(); it != heldSessions_.end(); ++it) {
    if (std::strcmp(it->devname, name) == 0) {
      // The record is copied before erase because erase invalidates the iterator; an unknown name
      // gets a default record.
      CInstrument record = *it;
      heldSessions_.erase(it);
      return record;
    }
  }
  return CInstrument();
}

void DevArray::SortByPosition() {
  const auto end = entries_.begin() + iNumDevicesInArray;
  std::stable_sort(entries_.begin(), end, [](const DeviceEntry& a, const DeviceEntry& b) {
    // The cast makes a key with bit 15 set, such as 0x8000, sort before 0; the stable sort keeps
    // scan order among equal keys.
    return static_cast<std::int16_t>(a.device.positionKey) < static_cast<std::int16_t>(b.device.positionKey);
  });
}

}  // namespace tavrel
