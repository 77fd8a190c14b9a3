// Change Serial number & Options (32792): the module's present firmware is
// archived into a temporary file, made into a copy with the new serial
// number and option word, and sent back as new firmware. Both temporary
// files go on every way out.
#include <cstdint>

#include "forms/FormPort.h"
#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "lodfile/FirmwareImagePath.h"
#include "modules/ModuleRecord.h"
#include "engine/BatchResult.h"
#include "engine/BatchRunner.h"
#include "engine/CommandSpec.h"
#include "engine/Commands.h"
#include "engine/CompletionMessage.h"
#include "menus/MenuTable.h"
#include "engine/ModuleNotes.h"
#include "engine/ModuleValues.h"
#include "engine/SelectedModules.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "values/ParameterBlock.h"

namespace tavrel {

namespace {

// The standard image of the module's type, whose option strings label the
// check boxes; empty without a record.
std::string OptionStringsFile(const SelectedModule& module) {
  if (module.record == nullptr || module.record->Nomenclature() == nullptr) return {};
  return FirmwareImagePath(module.record->Nomenclature()).value_or(std::string());
}

PlanAnswer AskSerialAndOptions(FirstPass& pass, const SelectedModule& module) {
  std::uint8_t block[kParameterBlockSize] = {};
  if (!module.device->Commands().ReadParameterBlock(block))  // reported
    return {PlanAnswer::Kind::FailedAndEnd, {}, {}};
  using L = ParameterBlockLayout;
  SerialOptionForm& dialog = pass.dialog;
  DescribeModule(dialog, pass.app, module);
  dialog.serialNumber = BlockField(block + L::kSerialNumber, 4);
  dialog.optionWord = BlockField(block + L::kOptionWord, 2);
  dialog.filePath = OptionStringsFile(module);
  dialog.Open();
  if (!Forms().RunSerialOptionDialog(dialog)) return {PlanAnswer::Kind::Skipped, kNoteDeclined, {}};
  pass.answered = true;
  if (dialog.serialNumber == 0) return {PlanAnswer::Kind::Skipped, kNoteDeclined, {}};
  ModulePlan plan;
  plan.serialNumber = dialog.serialNumber;
  plan.optionWord = static_cast<std::uint16_t>(dialog.optionWord);
  return {PlanAnswer::Kind::Ready, {}, std::move(plan)};
}

}  // namespace

const CommandSpec& ChangeSerialSpec() {
  static const CommandSpec plan{
      .id = ID_CHANGE_SERIAL,
      .cliName = "set-serial",
      .history = "set-serial",
      .title = kEditSerialTitle,
      .dryRunVerb = "write",
      .writes = true,
      .ask = AskSerialAndOptions,
      .beforeWork = BeforeWork::Nothing,
      .steps = {{Step::ArchiveToTemporary},
                {Step::Personalize, AfterFailure::EndWithCompletion},
                {Step::Send, AfterFailure::EndWithCompletion}},
      // The module's old image no longer matches its new serial number: the
      // image being sent is the one to restore from.
      .writeFailure = WriteFailure::KeepImage,
      .rescan = Rescan::AfterAnswer,
      .rescanBeforeEnable = false,
  };
  return plan;
}


}  // namespace tavrel
