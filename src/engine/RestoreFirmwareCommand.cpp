// Restore archived firmware (32781): an archive file sent back into each
// highlighted module; the send refuses a file made from another module. A
// module that holds no valid firmware takes its archive only after the user
// confirmed it.
#include "app/TavrelApp.h"
#include "engine/BatchResult.h"
#include "engine/BatchRunner.h"
#include "engine/CommandSpec.h"
#include "engine/Commands.h"
#include "engine/CompletionMessage.h"
#include "menus/MenuTable.h"
#include "history/HistoryLog.h"
#include "engine/ModuleNotes.h"
#include "engine/RecoveryQuestion.h"

#include <cstdio>
#include <filesystem>

#include "app/StartupWarnings.h"

#include "lodfile/FileHeader.h"
#include "platform/HistoryFile.h"
#include "platform/Settings.h"
#include "platform/StdioFile.h"
#include "platform/UserAndHost.h"

namespace tavrel {

namespace {

// A module that holds no valid firmware cannot say what it is; the history
// can. Below the service level a recovery may not make it another model,
// nor give it another serial number, than the history last knew it by:
// that is how another module's archive would end up in it. Empty: allowed.
std::string RecoveryNeedsServiceLevel(const CTavrelApp& app, const SelectedModule& module,
                                      const std::string& archive) {
  if (app.m_nAccessLevel >= 1) return {};
  const HistoryReading reading = ReadHistoryFile(HistoryFilePath(CurrentSettings()));
  const std::string host = HostName();
  const std::string position = module.PositionText();
  const HistoryRecord* last = nullptr;
  for (const HistoryRecord& r : reading.records)
    if (r.host == host && r.position == position && r.result == "complete" && r.modelCode != 0 &&
        !r.serialNumber.empty())
      last = &r;
  if (last == nullptr) return {};
  CFileHeader header;
  if (const UniqueFile file = OpenFile(archive, "rb"); !file || !header.ReadHeader(file.get())) return {};
  const std::string knownSerial = last->serialNumberAfter.empty() ? last->serialNumber : last->serialNumberAfter;
  const bool otherModel = header.GetModelID() != last->modelCode;
  const bool otherSerial = !knownSerial.empty() && knownSerial != header.GetSerialNumber();
  if (!otherModel && !otherSerial) return {};
  char model[16];
  std::snprintf(model, sizeof model, "%u", static_cast<unsigned>(last->modelCode));
  return std::string("the archive is for ") + (otherModel ? "another model" : "another serial number") +
         " than the history last knew this module by (model " + model + ", serial " + knownSerial +
         "); such a recovery needs the service level";
}

bool IsKeptForUnfinishedWrite(const SelectedModule& module, const std::string& file) {
  const std::string host = HostName();
  const std::string position = module.PositionText();
  std::error_code error;
  for (const UnfinishedWrite& w : UnfinishedWrites(HistoryFilePath(CurrentSettings())))
    if (w.host == host && w.position == position && !w.kept.empty() &&
        std::filesystem::equivalent(w.kept, file, error))
      return true;
  return false;
}

PlanAnswer AskRestore(FirstPass& pass, const SelectedModule& module) {
  const FileChoice choice = pass.files.Ask(CommandFile::OpenArchive, module);
  if (choice.outcome == FileChoice::Outcome::Failed) return {PlanAnswer::Kind::EndCommand, {}, {}};
  if (choice.outcome != FileChoice::Outcome::Chosen)
    return {PlanAnswer::Kind::Skipped, kNoteNoFile, {}};
  pass.answered = true;
  ModulePlan plan;
  plan.firmwarePath = choice.path;
  plan.mode = kSendArchive;
  // The image kept for a write of this module that did not complete goes
  // back whatever the module holds now: a serial change stopped before its
  // erase left the old image, which that image's new serial number would
  // otherwise not match; the history vouches that it is this module's.
  if (IsKeptForUnfinishedWrite(module, choice.path)) {
    plan.mode = kSendRecovery;
    pass.batch.UseFile(module, choice.path);
    return {PlanAnswer::Kind::Ready, {}, std::move(plan)};
  }
  switch (AskRecovery(module, choice.path)) {
    case Recovery::NotNeeded: break;
    case Recovery::Confirmed:
      if (const std::string refusal = RecoveryNeedsServiceLevel(pass.app, module, choice.path); !refusal.empty())
        return {PlanAnswer::Kind::Failed, refusal, {}};
      plan.mode = kSendRecovery;
      break;
    case Recovery::Declined: return {PlanAnswer::Kind::Skipped, kNoteNoValidFirmware, {}};
    case Recovery::Failed: return {PlanAnswer::Kind::Failed, {}, {}};
  }
  pass.batch.UseFile(module, choice.path);
  return {PlanAnswer::Kind::Ready, {}, std::move(plan)};
}

}  // namespace

const CommandSpec& RestoreFirmwareSpec() {
  static const CommandSpec plan{
      .id = ID_RESTORE_FIRMWARE,
      .cliName = "restore",
      .history = "restore",
      .title = kRestoreTitle,
      .dryRunVerb = "restore",
      .writes = true,
      .ask = AskRestore,
      .beforeWork = BeforeWork::Nothing,
      .steps = {{Step::Send}},
      .writeFailure = WriteFailure::Plain,
      .rescan = Rescan::AfterAnswer,
      .rescanBeforeEnable = true,
  };
  return plan;
}


}  // namespace tavrel
