// inventory: what each module of the VXI system is, and who signed the
// image that waits for it, for a report across controllers. It writes
// nothing; the only thing it sends a module is the checksum query, to
// modules in their debugger.
#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/InventoryOutput.h"
#include "cli/Runs.h"
#include "cli/UpdateRows.h"
#include "modules/DevArray.h"
#include "history/HistoryRecord.h"
#include "engine/ModuleInventory.h"
#include "engine/UpdateChoices.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/SignaturePolicy.h"
#include "platform/UserAndHost.h"

namespace tavrel::cli {

int RunInventory(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;
  UpdateChoices choices;
  choices.imageDir = o.inventory.imageDir;
  const Inventory inventory = TakeInventory(session.App(), choices);
  const std::string host = HostName();

  // A module that could not be asked, or did not answer, leaves the report
  // short of something: said, and the run is not complete.
  bool whole = true;
  for (const InventoryRow& row : inventory.rows) {
    if (row.inUse) {
      port.Say(row.position + ": in use by another program (message 181: its lock was refused); "
               "only its place and IDs are known",
               true);
      whole = false;
    }
    if (row.checksum && row.checksum->result == ChecksumResult::NoReply) {
      port.Say(row.position + ": no answer to the checksum query", true);
      whole = false;
    }
  }
  if (!inventory.historyProblem.empty()) {
    port.Say("the history file " + inventory.historyFile + " could not be read (" +
                 inventory.historyProblem + "); the last changes are not known",
             true);
    whole = false;
  }

  if (o.json) {
    report["host"] = host;
    report["time"] = HistoryTimeNow();
    report["start_dir"] = g_szStartDir;
    report["image_dir"] = UpdateImageFolder(choices);
    // What the rows' signatures mean for a write.
    report["firmware_signatures"] = SignaturePolicyName(CurrentSettings().firmwareSignatures);
    report["history_file"] = inventory.historyFile.empty() ? nlohmann::json()
                                                           : nlohmann::json(inventory.historyFile);
    report["multi_frame"] = g_DevArray.IsMultiFrame() != 0;
    nlohmann::json modules = nlohmann::json::array();
    for (const InventoryRow& row : inventory.rows) modules.push_back(InventoryRowJson(row));
    report["modules"] = std::move(modules);
  } else if (o.inventory.csv) {
    std::cout << InventoryCsv(inventory, host) << std::flush;
  } else {
    // The report is what was asked for: printed even with --quiet.
    std::cout << InventoryText(inventory) << std::flush;
  }
  return whole ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli
