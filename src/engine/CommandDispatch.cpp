/*
 * Maps a menu command identifier either to its firmware CommandSpec, which runs through RunBatch,
 * or to a plain handler for the password and Build LOD file commands. A command runs only if
 * IsCommandEnabled allows it for the targets.
 */
#include "engine/CommandDispatch.h"

#include "app/TavrelApp.h"
#include "engine/BatchRunner.h"
#include "engine/CommandEnabling.h"
#include "engine/CommandSpec.h"
#include "engine/Commands.h"
#include "menus/MenuTable.h"

namespace tavrel {

const CommandSpec* FirmwareCommandSpec(unsigned command) {
  // The six firmware specs are searched in turn, and the first whose id matches is returned.
  for (const CommandSpec* spec : {&ArchiveAndLoadSpec(), &LoadFirmwareSpec(), &ArchiveFirmwareSpec(),
                                  &RestoreFirmwareSpec(), &ChecksumSpec(), &ChangeSerialSpec()})
    if (spec->id == command) return spec;
  return nullptr;
}

std::optional<BatchReport> RunCommand(CTavrelApp& app, unsigned command,
                                      const std::vector<int>& targets, const RunOptions& options) {
  const CommandSpec* spec = FirmwareCommandSpec(command);
  void (*handler)(CTavrelApp&) = nullptr;
  switch (command) {
    case ID_PASSWORD:
    case ID_ENGINEERING_PASSWORD: handler = &OnPassword; break;
    case ID_BUILD_LOD_FILE: handler = &OnBuildLodFile; break;
    default:
      // An identifier with neither a spec nor a handler returns nothing before any enabling check.
      if (spec == nullptr) return std::nullopt;
  }
  if (!IsCommandEnabled(app, command, targets)) return std::nullopt;
  if (spec != nullptr) return RunBatch(app, *spec, targets, options);
  handler(app);
  // A command without a spec still returns an empty report, so the caller can tell "ran" apart
  // from the nullopt of "did not run".
  return BatchReport{};
}

}  // namespace tavrel
