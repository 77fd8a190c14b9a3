#include "modules/ModuleMatch.h"

#include "instrument/Instrument.h"
#include "modules/DataBase.h"
#include "values/MakerId.h"

namespace tavrel {

const CModuleRecord* MatchModuleRecord(const CDataBase& database, const CInstrument& device) {
  const int manufacturer = device.manufactureID;
  const CModuleRecord* record = database.Find(manufacturer, device.modelCode);
  // The model-0 line stands for every module of ours that runs its
  // debugger.
  if (record == nullptr && manufacturer == MAKER_VXI_ID && device.debugMode)
    record = database.Find(MAKER_VXI_ID, 0);
  return record;
}

}  // namespace tavrel
