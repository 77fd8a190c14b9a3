/*
 * Settles the serial number and option word that a writing command puts into one module, stored by
 * the module's upper-list position. DescribeModule copies the module's slot, frame, index,
 * multi-frame flag and record facts, plus the app's access level, into the dialog. AskModuleValues
 * calls it only on the privileged path, just before opening the dialog.
 */
#include "operations/ModuleValues.h"

#include "app/TavrelApp.h"
#include "instrument/ErrorReporting.h"
#include "instrument/Instrument.h"
#include "instrument/StringTable.h"
#include "modules/ModuleRecord.h"
#include "operations/SelectedModules.h"
#include "operations/SerialOptionForm.h"
#include "platform/UiPort.h"

namespace tavrel {

void DescribeModule(SerialOptionForm& dialog, const CTavrelApp& app,
                    const SelectedModule& module) {
  dialog.module.slot = module.device->slotnum;
  dialog.module.frame = module.device->framenum;
  dialog.module.deviceIndex = module.deviceIndex;
  dialog.module.multiFrame = module.multiFrame;
  dialog.module.hasRecord = module.record != nullptr;
  dialog.module.recordHasOptions = module.record != nullptr && module.record->HasOptions();
  dialog.accessLevel = app.m_nAccessLevel;
}

void AskModuleValues(const CTavrelApp& app, SerialOptionForm& dialog,
                     const SelectedModule& module, const std::string& firmwarePath,
                     ModuleValues& values) {
  // position indexes both per-position arrays, so it must lie in 0..FileNameTable::kSize-1.
  const auto p = static_cast<std::size_t>(module.position);
  values.serialNumber[p] = 0;
  values.optionWord[p] = 0;
  // The dialog opens only at a nonzero access level with an accepted password. Otherwise the
  // module's own serial number is taken and the option word stays 0. A cancelled dialog leaves
  // both at 0, which leaves the module out.
  if (app.m_nAccessLevel != 0 && app.m_bPasswordAccepted) {
    DescribeModule(dialog, app, module);
    dialog.filePath = firmwarePath;
    dialog.Open();
    if (Ui().RunSerialOptionDialog(dialog)) {
      values.serialNumber[p] = dialog.serialNumber;
      values.optionWord[p] = static_cast<std::uint16_t>(dialog.optionWord);
    }
  } else {
    values.serialNumber[p] = module.device->serialnumber;
  }
  // Any nonzero serial number still needs a Yes to the load confirmation; any other answer clears
  // both values, so the module is not written.
  if (values.serialNumber[p] != 0 && AskYesNo(IDS_CONFIRM_LOAD) != kResultYes) {
    values.serialNumber[p] = 0;
    values.optionWord[p] = 0;
  }
}

}  // namespace tavrel
