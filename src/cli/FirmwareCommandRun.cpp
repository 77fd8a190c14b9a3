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

constexpr const char* kChecksumCaption = "Tavrel - Checksum";
constexpr const char* kChecksumGood = "No checksum error detected.";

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

// Whether the command completed, from what it showed after `from`: the
// completion message of its success, or a good checksum from every module.
bool Completed(const FirmwareCommand& c, const ConsolePort& port, std::size_t from, bool onVilk) {
  const std::vector<ShownMessage>& shown = port.Shown();
  if (c.title == nullptr) {
    std::size_t good = 0;
    std::size_t boxes = 0;
    for (std::size_t i = from; i < shown.size(); ++i) {
      if (shown[i].kind != "result" || shown[i].title != kChecksumCaption) continue;
      ++boxes;
      if (shown[i].text.rfind(kChecksumGood, 0) == 0) ++good;
    }
    return boxes == port.Targets().size() && good == boxes;
  }
  // The last message of the command is its result.
  for (std::size_t i = shown.size(); i > from; --i) {
    const ShownMessage& m = shown[i - 1];
    if (m.kind == "result" && m.title == "Tavrel")
      return m.text == CompletionText(c.title, true, onVilk);
  }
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
  for (const TargetModule& t : port.Targets()) {
    nlohmann::json m = {{"position", t.position}, {"device", t.deviceIndex}};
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
  if (command.title == nullptr) port.AttributeInTurnsEndingWith(kChecksumCaption);

  const std::size_t from = port.Shown().size();
  if (!RunCommand(session.App(), command.id)) {
    port.Say(std::string(CommandName(o.command)) + " is not enabled for these modules", true);
    return kExitNotComplete;
  }
  const bool complete = Completed(command, port, from, session.App().m_bIsVilk != 0);
  const ShownMessage* result = LastResult(port, from);
  if (command.title != nullptr && result == nullptr)
    port.Say(std::string(CommandName(o.command)) + ": no module was worked on", true);

  report["modules"] = ModulesJson(port);
  report["result"] = result != nullptr ? nlohmann::json(result->text) : nlohmann::json();
  return complete ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli
