#include "modules/ModuleMatch.h"

#include "instrument/Instrument.h"
#include "modules/DataBase.h"
#include "modules/MakerId.h"

namespace tavrel {

const CModuleRecord* MatchModuleRecord(const CInstrument& device) {
  const int manufacturer = device.manufactureID;
  const CModuleRecord* record = g_DataBase.Find(manufacturer, device.modelCode);
  // The model-0 line stands for every module of ours that runs its
  // debugger.
  if (record == nullptr && manufacturer == MAKER_VXI_ID && device.debugMode)
    record = g_DataBase.Find(MAKER_VXI_ID, 0);
  return record;
}

}  // namespace tavrel
