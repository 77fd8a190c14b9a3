#include "engine/ModuleValues.h"

#include <cstdint>

#include "forms/FormPort.h"
#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "modules/ModuleRecord.h"
#include "engine/FirmwareTrustGuard.h"
#include "engine/FirstPassImageCheck.h"
#include "engine/LoadQuestionDetail.h"
#include "engine/ModulePlan.h"
#include "engine/SelectedModules.h"
#include "forms/SerialOptionForm.h"
#include "platform/Interruption.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/HelpTopics.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"
#include "values/ParameterBlock.h"
#include "values/Position.h"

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

namespace {

constexpr std::uint32_t kSerialUnread = 0xFFFFFFFF;

std::uint16_t OwnOptionWord(const SelectedModule& module) {
  std::uint8_t block[kParameterBlockSize] = {};
  // A module whose block cannot be read shows 0, as the dialog always did.
  if (!module.device->Commands().ReadParameterBlock(block)) return 0;
  using L = ParameterBlockLayout;
  return static_cast<std::uint16_t>(BlockField(block + L::kOptionWord, 2));
}

}  // namespace

ModuleAnswer AskModuleValues(const CTavrelApp& app, SerialOptionForm& dialog,
                             const SelectedModule& module, const std::string& firmwarePath,
                             ModulePlan& plan) {
  plan.serialNumber = 0;
  plan.optionWord = 0;
  // Refused now, with the send's message, not after questions about it.
  if (!ImageFitsModule(app, module, firmwarePath)) return ModuleAnswer::FileRefused;
  const std::uint32_t ownSerial = module.device->serialnumber;
  if (app.m_nAccessLevel != 0 && app.m_bPasswordAccepted) {
    DescribeModule(dialog, app, module);
    // Each module opens with its own values, never those of the module
    // before, so a serial number is never carried to another module.
    dialog.serialNumber = ownSerial == kSerialUnread ? 0 : ownSerial;
    dialog.optionWord = OwnOptionWord(module);
    dialog.filePath = firmwarePath;
    dialog.Open();
    if (!Forms().RunSerialOptionDialog(dialog)) return ModuleAnswer::Declined;
    plan.serialNumber = dialog.serialNumber;
    plan.optionWord = static_cast<std::uint16_t>(dialog.optionWord);
  } else {
    if (ownSerial == kSerialUnread) {
      ShowErrorWithText(kErrSerialUnreadable, SlotName(module.device->framenum,
                                                       module.device->slotnum).c_str());
      return ModuleAnswer::Refused;
    }
    plan.serialNumber = ownSerial;
  }
  if (plan.serialNumber == 0) return ModuleAnswer::Declined;
  // F1 in the question opens the topic on loading; the context it had
  // comes back after.
  const int context = HelpContext.exchange(kHelpTopicLoading);
  const Answer answer = Ui().AskYesNoDialog(LoadQuestionText(firmwarePath) +  // trust guard
                                         LoadQuestionDetail(module, firmwarePath));
  HelpContext = context;
  // Escape (Cancel) ends the whole run in one step, not only this module:
  // no later module is asked about, and none is worked on.
  if (answer == Answer::Cancel) RequestInterruption(0);
  if (answer != Answer::Yes) {
    plan.serialNumber = 0;
    plan.optionWord = 0;
    return ModuleAnswer::Declined;
  }
  return ModuleAnswer::Accepted;
}

}  // namespace tavrel
