#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/JsonReport.h"
#include "cli/ModuleSelection.h"
#include "cli/Runs.h"
#include "modules/DevArray.h"
#include "operations/CommandDispatch.h"
#include "operations/CompletionMessage.h"
#include "operations/MenuTable.h"

namespace tavrel::cli {

namespace {


struct FirmwareCommand {
  Command command;
  unsigned id;
  const char* title;  // named by the completion message; null for Checksum
};

constexpr FirmwareCommand kCommands[] = {
    {Command::Load, ID_LOAD_FIRMWARE, kLoadTitle},
    {Command::Archive, ID_ARCHIVE_FIRMWARE, kArchiveTitle},
    {Command::Restore, ID_RESTORE_FIRMWARE, kRestoreTitle},
    {Command::ArchiveLoad, ID_ARCHIVE_AND_LOAD, kArchiveAndLoadTitle},
    {Command::Checksum, ID_CHECKSUM, nullptr},
    {Command::SetSerial, ID_CHANGE_SERIAL, kEditSerialTitle},
};

const FirmwareCommand& Find(Command command) {
  for (const FirmwareCommand& c : kCommands)
    if (c.command == command) return c;
  return kCommands[0];
}

const char* OutcomeName(ModuleOutcome outcome) {
  switch (outcome) {
    case ModuleOutcome::Complete: return "complete";
    case ModuleOutcome::Failed: return "failed";
    case ModuleOutcome::Skipped: return "skipped";
  }
  return "skipped";
}

// Complete only when every module named on the command line completed.
bool EveryModuleCompleted(const ConsolePort& port) {
  for (std::size_t i = 0; i < port.Targets().size(); ++i) {
    const ModuleResult& r = port.ResultOf(i);
    if (!r.reported || r.outcome != ModuleOutcome::Complete) return false;
  }
  return !port.Targets().empty();
}

bool AnyModuleWorkedOn(const ConsolePort& port) {
  for (std::size_t i = 0; i < port.Targets().size(); ++i)
    if (port.ResultOf(i).reported && port.ResultOf(i).outcome != ModuleOutcome::Skipped) return true;
  return false;
}

const ShownMessage* LastResult(const ConsolePort& port, std::size_t from) {
  for (std::size_t i = port.Shown().size(); i > from; --i) {
    const ShownMessage& m = port.Shown()[i - 1];
    if (m.kind == "result" && m.title == "Tavrel") return &m;
  }
  return nullptr;
}

nlohmann::json ModulesJson(const ConsolePort& port) {
  nlohmann::json modules = nlohmann::json::array();
  for (std::size_t i = 0; i < port.Targets().size(); ++i) {
    const TargetModule& t = port.Targets()[i];
    const ModuleResult& result = port.ResultOf(i);
    nlohmann::json m = {{"position", t.position},
                        {"device", t.deviceIndex},
                        {"result", OutcomeName(result.outcome)}};
    if (!result.note.empty()) m["note"] = result.note;
    const ModuleRequest& r = *t.request;
    if (r.file) m["file"] = *r.file;
    if (r.archive) m["archive"] = *r.archive;
    if (r.serial) m["serial"] = *r.serial;
    if (r.options) m["options"] = *r.options;
    std::vector<ShownMessage> own;
    for (const ShownMessage& shown : port.Shown())
      if (shown.module == t.position) own.push_back(shown);
    m["messages"] = MessagesJson(own);
    modules.push_back(std::move(m));
  }
  return modules;
}

}  // namespace

int RunFirmwareCommand(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  const FirmwareCommand& command = Find(o.command);
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;

  std::vector<TargetModule> targets;
  std::string error;
  if (!SelectModules(o.modules, port.Lines(), g_DevArray, targets, error)) {
    port.Say(error, true);
    return kExitUsage;
  }
  port.SetTargets(std::move(targets));

  const std::size_t from = port.Shown().size();
  if (!RunCommand(session.App(), command.id)) {
    port.Say(std::string(CommandName(o.command)) + " is not enabled for these modules", true);
    return kExitNotComplete;
  }
  const bool complete = EveryModuleCompleted(port);
  const ShownMessage* result = LastResult(port, from);
  std::string resultText = result != nullptr ? result->text : std::string();
  if (command.title != nullptr && result == nullptr) {
    if (AnyModuleWorkedOn(port)) {
      // The command ended early without its message (a firmware file that
      // could not be made into the module's copy): the run must still end
      // with what it was.
      resultText = CompletionText(command.title, false, session.App().m_bIsVilk != 0);
      port.SayResult(resultText);
    } else {
      port.Say(std::string(CommandName(o.command)) + ": no module was worked on", true);
    }
  }

  report["modules"] = ModulesJson(port);
  report["result"] = resultText.empty() ? nlohmann::json() : nlohmann::json(resultText);
  return complete ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli
