// tavrel-cli: the headless front end. It runs the same start-up, discovery
// and commands as the window, with the console port in place of dialogs.
#include <exception>
#include <iostream>

#include "cli/CliArguments.h"
#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/JsonReport.h"
#include "cli/Runs.h"
#include "cli/Terminal.h"
#include "cli/TrustArguments.h"
#include "platform/InterruptSignals.h"

using namespace tavrel::cli;

namespace {

int RunSubcommand(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  switch (o.command) {
    case Command::List: return RunList(o, port, report);
    case Command::BuildLod: return RunBuildLod(o, port, report);
    case Command::SetAccessCode: return RunSetAccessCode(o, port, report);
    case Command::Info: return RunInfo(o, port, report);
    case Command::History: return RunHistory(o, port, report);
    case Command::Updates: return RunUpdates(o, port, report);
    case Command::Update: return RunUpdate(o, port, report);
    case Command::Debug: return RunDebug(o, port, report);
    case Command::Inventory: return RunInventory(o, port, report);
    case Command::None: return kExitUsage;
    default: return RunFirmwareCommand(o, port, report);
  }
}

// The --json document of a command line that was refused: nothing ran.
void PrintUsageErrorJson(const CliOptions& o, const std::string& error) {
  const ShownMessage said{"cli-error", "tavrel-cli", 0, error, {}, {}, {}};
  const nlohmann::json report = {{"command", CommandName(o.command)},
                                 {"exit_status", kExitUsage},
                                 {"complete", false},
                                 {"messages", MessagesJson({said})}};
  std::cout << JsonDocumentText(report) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  std::string usageError;
  if (auto status = ParseCommandLine(argc, argv, options, usageError)) {
    if (*status == kExitUsage && options.json) PrintUsageErrorJson(options, usageError);
    return *status;
  }

  ApplyTrustChoices(options);  // trust guard
  ConsoleBehaviour behaviour;
  behaviour.yes = options.yes;
  behaviour.quiet = options.quiet;
  behaviour.json = options.json;
  behaviour.canAsk = CanAskUser() && !options.passwordStdin;
  behaviour.drawProgress = StderrIsTerminal();
  behaviour.recover = options.recover;
  ConsolePort port(behaviour);
  // No restart: a question waiting at the terminal gives up at once.
  tavrel::InterruptSignals signals("tavrel-cli", -1, false);

  nlohmann::json report = {{"command", CommandName(options.command)}};
  int status = kExitNotComplete;
  try {
    status = RunSubcommand(options, port, report);
  } catch (const std::exception& e) {
    port.Say(std::string("unexpected failure: ") + e.what(), true);
    status = kExitNotComplete;
  }
  // A run cut short by a signal says so in its status, as a shell expects.
  if (const int interrupted = tavrel::InterruptSignals::ExitStatus(); interrupted != 0)
    status = interrupted;

  if (options.json) {
    report["exit_status"] = status;
    report["complete"] = status == kExitComplete;
    report["messages"] = MessagesJson(port.Shown());
    std::cout << JsonDocumentText(report) << '\n';
  }
  return status;
}
