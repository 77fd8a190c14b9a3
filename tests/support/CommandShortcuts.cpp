/*
 * Runs the firmware commands and command queries the way the window would, but against the
 * scripted port. Each shortcut reads the port's highlighted rows at call time and passes their
 * device indices, with the shared test options, to the engine's RunBatch, RunCommand or
 * IsCommandEnabled.
 */
#include "CommandShortcuts.h"

#include "ScriptedPort.h"
#include "engine/BatchRunner.h"
#include "engine/CommandDispatch.h"
#include "engine/CommandEnabling.h"
#include "engine/Commands.h"
#include "port/UiPort.h"

namespace tavrel {

RunOptions& TestRunOptions() {
  // A function-local static, so every shortcut shares one instance and a test's changes last until
  // it resets them.
  static RunOptions options;
  return options;
}

std::vector<int> HighlightedTargets() {
  std::vector<int> targets;
  // If Ui() is some other port, the cast yields null and no rows are targeted.
  auto* port = dynamic_cast<test::ScriptedPort*>(&Ui());
  if (port == nullptr) return targets;
  for (int row = 0; row < port->SupportedListCount(); ++row)
    if (port->IsSupportedListSelected(row)) targets.push_back(port->SupportedListDeviceIndex(row));
  return targets;
}

namespace {

BatchReport Run(CTavrelApp& app, const CommandSpec& spec) {
  return RunBatch(app, spec, HighlightedTargets(), TestRunOptions());
}

}  // namespace

BatchReport OnLoadFirmware(CTavrelApp& app) { return Run(app, LoadFirmwareSpec()); }
BatchReport OnArchiveFirmware(CTavrelApp& app) { return Run(app, ArchiveFirmwareSpec()); }
BatchReport OnRestoreFirmware(CTavrelApp& app) { return Run(app, RestoreFirmwareSpec()); }
BatchReport OnArchiveAndLoad(CTavrelApp& app) { return Run(app, ArchiveAndLoadSpec()); }
BatchReport OnChecksum(CTavrelApp& app) { return Run(app, ChecksumSpec()); }
BatchReport OnChangeSerialNumber(CTavrelApp& app) { return Run(app, ChangeSerialSpec()); }

std::optional<BatchReport> RunCommand(CTavrelApp& app, unsigned command) {
  // Forwards to the engine overload that takes explicit targets and options.
  return RunCommand(app, command, HighlightedTargets(), TestRunOptions());
}

bool IsCommandEnabled(const CTavrelApp& app, unsigned command) {
  return IsCommandEnabled(app, command, HighlightedTargets());
}

}  // namespace tavrel
