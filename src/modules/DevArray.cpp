#include "modules/DevArray.h"

#include <cstring>
#include <utility>

namespace tavrel {

DevArray g_DevArray;

DevArray::DevArray() = default;

bool IsVxiInstrumentName(const char* name) {
  auto startsLonger = [name](const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return std::strncmp(name, prefix, n) == 0 && name[n] != '\0';
  };
  return startsLonger("GPIB-VXI") || startsLonger("VXI");
}

void DevArray::Clear() {
  iNumDevicesInArray = 0;
  iSupported.fill(0);
  iNewVersionMajor.fill(0);
  iNewVersionMinor.fill(0);
}

void DevArray::Reset() {
  Clear();
  devices_.fill(CInstrument());
  pRecords.fill(nullptr);
  bMultiFrame = 0;
  heldSessions_.clear();
}

CInstrument* DevArray::GetDevice(int index) {
  if (index < 0 || index >= iNumDevicesInArray) return nullptr;
  return &devices_[static_cast<std::size_t>(index)];
}

const CInstrument* DevArray::GetDevice(int index) const {
  if (index < 0 || index >= iNumDevicesInArray) return nullptr;
  return &devices_[static_cast<std::size_t>(index)];
}

CInstrument DevArray::TakeRecordFor(const char* name) {
  for (auto it = heldSessions_.begin(); it != heldSessions_.end(); ++it) {
    if (std::strcmp(it->devname, name) == 0) {
      CInstrument record = *it;
      heldSessions_.erase(it);
      return record;
    }
  }
  return CInstrument();
}

void DevArray::SwapDevices(int a, int b) {
  const auto i = static_cast<std::size_t>(a);
  const auto j = static_cast<std::size_t>(b);
  std::swap(devices_[i], devices_[j]);
  std::swap(iSupported[i], iSupported[j]);
  std::swap(pRecords[i], pRecords[j]);
  std::swap(iNewVersionMajor[i], iNewVersionMajor[j]);
  std::swap(iNewVersionMinor[i], iNewVersionMinor[j]);
}

void DevArray::SortByPosition() {
  auto key = [this](int i) {
    return static_cast<std::int16_t>(devices_[static_cast<std::size_t>(i)].positionKey);
  };
  // Insertion sort: stable, and the array holds at most 64 devices.
  for (int i = 1; i < iNumDevicesInArray; ++i)
    for (int j = i; j > 0 && key(j - 1) > key(j); --j) SwapDevices(j - 1, j);
}

}  // namespace tavrel
