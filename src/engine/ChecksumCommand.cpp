// Checksum (32782): each highlighted module checks its own firmware; one box
// per module with its answer. Nothing written, no rescan, no end message;
// a stop asked for between modules ends the run there.
#include "app/TavrelApp.h"
#include "engine/CommandSpec.h"
#include "engine/Commands.h"
#include "menus/MenuTable.h"

namespace tavrel {

namespace {

PlanAnswer AskNothing(FirstPass&, const SelectedModule&) { return {PlanAnswer::Kind::Ready, {}, {}}; }

}  // namespace

const CommandSpec& ChecksumSpec() {
  static const CommandSpec spec{
      .id = ID_CHECKSUM,
      .cliName = "checksum",
      .history = "checksum",
      .title = "Checksum",
      .dryRunVerb = "check",
      .writes = false,
      .ask = AskNothing,
      .steps = {{Step::Checksum}},
      .rescan = Rescan::Never,
      .endMessage = false,
  };
  return spec;
}

}  // namespace tavrel
