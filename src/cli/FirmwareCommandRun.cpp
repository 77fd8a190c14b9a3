/*
 * Runs one of the firmware commands (load, archive, restore, archive and load, checksum, serial
 * change) on the modules named with -m. RunFirmwareCommand starts the instrument session, lets the
 * command line override the saved verify and restore-on-failure settings, selects the modules and
 * checks their --options, then hands their device indexes and the command's menu id to RunCommand.
 * The BatchReport it returns supplies the result text, the exit status and, through ModulesJson,
 * one JSON entry per target. The targets must be set on the port before SayExpectedDuration and
 * ModulesJson run, because both read them back from it.
 */
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/JsonReport.h"
#include "cli/ModuleSelection.h"
#include "cli/ProgressLine.h"
#include "cli/Runs.h"
#include "modules/DevArray.h"
#include "modules/ModuleRecord.h"
#include "instrument/ModuleEvents.h"
#include "history/ChecksumJson.h"
#include "engine/CommandDispatch.h"
#include "engine/CompletionMessage.h"
#include "menus/MenuTable.h"
#include "engine/TransferEstimate.h"
#include "history/VerifyJson.h"
#include "history/VerifyResult.h"
#include "engine/BatchReport.h"
#include "engine/RunOptions.h"
#include "platform/Settings.h"

namespace tavrel::cli {

namespace {


// Ties a command of the command line to the menu id that RunCommand dispatches, and to the title
// that CompletionText needs when the run ends without a completion message.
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

// Linear search of kCommands; a command not in the table gets the first entry, Load.
const FirmwareCommand& Find(Command command) {
  for (const FirmwareCommand& c : kCommands)
    if (c.command == command) return c;
  return kCommands[0];
}

// --options for a module whose record says it has no option word: the
// dialog would hide the field, so it is a usage error before any module is
// touched.
bool OptionsFitModules(const std::vector<TargetModule>& targets, std::string& error) {
  // Stops at the first target that fails and leaves its message in error; a target without a
  // request or without a record passes.
  for (const TargetModule& t : targets) {
    const CModuleRecord* record = g_DevArray.GetRecord(t.deviceIndex);
    if (t.request != nullptr && t.request->options && record != nullptr && !record->HasOptions()) {
      error = t.position + ": this module has no option word; --options cannot be given";
      return false;
    }
  }
  return true;
}

// Before a load starts: how long each module's send takes at least.
void SayExpectedDuration(const CliOptions& o, const ConsolePort& port) {
  // Quiet runs and dry runs print no estimate, and only the commands that send a file to the
  // module get one.
  if (o.quiet || o.dryRun) return;
  if (o.command != Command::Load && o.command != Command::Restore &&
      o.command != Command::ArchiveLoad)
    return;
  std::uint64_t total = 0;
  std::string parts;
  for (const TargetModule& t : port.Targets()) {
    // Only modules given a file count, and the total is the sum of each module's estimated
    // seconds: files of 10 and 20 seconds give 30 before AboutSeconds formats it.
    if (t.request == nullptr || !t.request->file) continue;
    const std::uint64_t bytes = SendFileBytes(*t.request->file);
    const std::uint64_t seconds = EstimatedSendSeconds(bytes);
    total += seconds;
    parts += (parts.empty() ? "" : ", ") + t.position + ": " + std::to_string(bytes) + " bytes in " +
             ProgressLine::Counted(static_cast<long long>(SendBlocks(bytes)), "block");
  }
  // When no target has a file, nothing is printed.
  if (parts.empty()) return;
  std::cerr << "tavrel-cli: expected duration " << AboutSeconds(total) << " (" << parts << "), plus "
            << (o.command == Command::ArchiveLoad ? "the archive reads and " : "") << "the erases and the checksum queries\n"
            << std::flush;
}

nlohmann::json ModulesJson(const BatchReport& report, const std::vector<TargetModule>& targets,
                           const ConsolePort& port) {
  nlohmann::json modules = nlohmann::json::array();
  for (const TargetModule& t : targets) {
    // A target that the report does not mention is listed as skipped, with no note, verify or
    // checksum.
    const ModuleReport* result = report.Find(t.deviceIndex);
    nlohmann::json m = {{"position", t.position},
                        {"device", t.deviceIndex},
                        {"result", ModuleOutcomeName(result != nullptr ? result->outcome : ModuleOutcome::Skipped)}};
    if (result != nullptr && !result->note.empty()) m["note"] = result->note;
    const ModuleRequest& r = *t.request;
    if (r.file) m["file"] = *r.file;
    if (r.archive) m["archive"] = *r.archive;
    if (r.serial) m["serial"] = *r.serial;
    if (r.options) m["options"] = *r.options;
    if (result != nullptr && result->verify) m["verify"] = VerifyJson<nlohmann::json>(*result->verify);
    if (result != nullptr && result->checksum) m["checksum"] = ChecksumJson<nlohmann::json>(*result->checksum);
    // Each module gets only the messages that the port showed for its own device index.
    std::vector<ShownMessage> own;
    for (const ShownMessage& shown : port.Shown())
      if (shown.device == t.deviceIndex) own.push_back(shown);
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
  // Start-up read the settings: what the window's Options menu holds is the
  // default, the command line decides for this run.
  const Settings& settings = CurrentSettings();
  RunOptions options;
  // A flag given on the command line wins; an absent one falls back to the setting read at
  // start-up.
  options.verify = o.verify.value_or(settings.verifyAfterWrite);
  options.restoreOnFailure = o.restoreOnFailure.value_or(settings.restoreOnFailure);
  options.dryRun = o.dryRun;
  options.withoutHistory = o.withoutHistory;

  std::vector<TargetModule> targets;
  std::string error;
  if (!SelectModules(o.modules, port.Lines(), g_DevArray, targets, error) ||
      !OptionsFitModules(targets, error)) {
    port.Say(error, true);
    return kExitUsage;
  }
  // Stored on the port before the estimate, which reads the targets back from it.
  port.SetTargets(targets);
  std::vector<int> devices;
  for (const TargetModule& t : targets) devices.push_back(t.deviceIndex);

  SayExpectedDuration(o, port);

  const std::optional<BatchReport> ran = RunCommand(session.App(), command.id, devices, options);
  // No report means the command was not enabled for these modules; the run then ends as not
  // complete, with no JSON module list.
  if (!ran) {
    port.Say(std::string(CommandName(o.command)) + " is not enabled for these modules", true);
    return kExitNotComplete;
  }
  const BatchReport& done = *ran;
  const bool complete = done.AllComplete();
  std::string resultText = done.completionText;
  // When the run produced no completion text, a dry run and a command with a title each get a
  // result line of their own; Checksum, which has no title, gets none.
  if (o.dryRun && resultText.empty()) {
    resultText = complete ? "Dry run: nothing was erased, burnt or written."
                          : "Dry run: not every module would be worked on.";
    port.SayResult(resultText);
  } else if (command.title != nullptr && resultText.empty()) {
    // The command ended early without its message (a firmware file that
    // could not be made into the module's copy): the run must still end
    // with what it was.
    resultText = CompletionText(command.title, false, session.App().m_bIsVilk != 0);
    port.SayResult(resultText);
  }
  // Besides the result, a real run of a titled command that worked on no module also says so.
  if (!o.dryRun && command.title != nullptr && !done.AnyWorkedOn())
    port.Say(std::string(CommandName(o.command)) + ": no module was worked on", true);

  report["modules"] = ModulesJson(done, targets, port);
  // An empty result text becomes JSON null rather than an empty string.
  report["result"] = resultText.empty() ? nlohmann::json() : nlohmann::json(resultText);
  return complete ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli
