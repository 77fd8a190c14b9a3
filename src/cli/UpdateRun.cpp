// update: Archive and load of the default image into each chosen module
// that runs an older version, as a plan of the one batch runner. Modules
// that need nothing are reported and never touched, so a second run right
// after a successful one changes nothing.
#include <sys/stat.h>

#include <iostream>
#include <map>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/JsonReport.h"
#include "cli/ModuleSelection.h"
#include "cli/Runs.h"
#include "cli/UpdateRows.h"
#include "modules/DevArray.h"
#include "operations/InstrumentLists.h"
#include "operations/TransferEstimate.h"
#include "operations/UpdateChoices.h"
#include "operations/UpdateCommand.h"
#include "operations/BatchReport.h"
#include "operations/RunOptions.h"
#include "values/EscapedText.h"

namespace tavrel::cli {

namespace {

// The version a module runs now (after the rescan), found by its place.
std::string VersionNow(int frame, int slot) {
  for (int i = 0; i < g_DevArray.GetCount(); ++i) {
    const CInstrument* d = g_DevArray.GetDevice(i);
    if (d == nullptr || d->framenum != frame || d->slotnum != slot) continue;
    const std::string text = FirmwareRevisionText(d->fwmajor_ver, d->fwminor_ver);
    return text == "*.*" ? std::string() : text;
  }
  return {};
}

const UpdateCandidate* RowOf(const std::vector<UpdateCandidate>& rows, int deviceIndex) {
  for (const UpdateCandidate& c : rows)
    if (c.deviceIndex == deviceIndex) return &c;
  return nullptr;
}

// One chosen module and what became of it.
struct Chosen {
  TargetModule target;
  UpdateCandidate row;
  std::string result;  // "complete", "failed", "skipped", "unchanged"
  std::string note;
  std::string archive;
  std::string versionAfter;
};

void SayExpectedDuration(const CliOptions& o, const std::vector<Chosen>& chosen) {
  if (o.quiet) return;
  std::uint64_t total = 0;
  std::string parts;
  for (const Chosen& c : chosen) {
    if (!UpdateWrites(c.row.action)) continue;
    const std::uint64_t bytes = SendFileBytes(c.row.image);
    total += EstimatedSendSeconds(bytes);
    parts += (parts.empty() ? "" : ", ") + c.target.position + ": " + std::to_string(bytes) +
             " bytes in " + std::to_string(SendBlocks(bytes)) + " blocks";
  }
  if (parts.empty()) return;
  std::cerr << "tavrel-cli: expected duration " << AboutSeconds(total) << " (" << parts
            << "), plus the archive reads and the erases and the checksum queries\n"
            << std::flush;
}

nlohmann::json ChosenJson(const Chosen& c, const ConsolePort& port) {
  nlohmann::json m = CandidateJson(c.row);
  m["result"] = c.result;
  if (!c.note.empty()) m["note"] = c.note;
  m["version_before"] = c.row.version.empty() ? nlohmann::json() : nlohmann::json(c.row.version);
  m["version_after"] = c.versionAfter.empty() ? nlohmann::json() : nlohmann::json(c.versionAfter);
  m["archive"] = c.archive.empty() ? nlohmann::json() : nlohmann::json(c.archive);
  std::vector<ShownMessage> own;
  for (const ShownMessage& shown : port.Shown())
    if (shown.device == c.target.deviceIndex) own.push_back(shown);
  m["messages"] = MessagesJson(own);
  return m;
}

}  // namespace

int RunUpdate(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;
  RunOptions options = UpdateRunOptions(o.verify, o.dryRun, UpdateChoicesOf(o));
  options.withoutHistory = o.withoutHistory;
  const std::vector<UpdateCandidate> rows = UpdateCandidates(session.App(), options.update);

  // --all names every module of the upper list.
  std::vector<ModuleRequest> requests = o.modules;
  if (o.update.all)
    for (const UpdateCandidate& c : rows)
      if (c.listPosition >= 0) requests.push_back({c.position});
  std::vector<TargetModule> targets;
  std::string error;
  if (!SelectModules(requests, port.Lines(), g_DevArray, targets, error)) {
    port.Say(error, true);
    return kExitUsage;
  }

  std::vector<Chosen> chosen;
  std::vector<TargetModule> toWrite;
  bool refused = false;  // a module named by -m that has no sound image
  for (TargetModule& t : targets) {
    const UpdateCandidate* row = RowOf(rows, t.deviceIndex);
    if (row == nullptr) continue;
    Chosen c{t, *row, "unchanged", {}, {}, row->version};
    if (UpdateWrites(row->action)) {
      toWrite.push_back(t);
    } else if (row->action == UpdateAction::NoImage && !o.update.all) {
      c.result = "failed";
      c.note = row->reason;
      refused = true;
    }
    chosen.push_back(std::move(c));
  }
  report["dry_run"] = o.dryRun;

  std::optional<BatchReport> ran;
  if (!toWrite.empty()) {
    port.SetTargets(toWrite);
    std::vector<int> devices;
    for (const TargetModule& t : toWrite) devices.push_back(t.deviceIndex);
    SayExpectedDuration(o, chosen);
    ran = RunUpdateFirmware(session.App(), devices, options);
    if (!ran) {
      port.Say("update is not enabled for these modules", true);
      return kExitNotComplete;
    }
  }

  bool changed = false;
  bool complete = !refused;
  for (Chosen& c : chosen) {
    if (UpdateWrites(c.row.action)) {
      const ModuleReport* r = ran ? ran->Find(c.target.deviceIndex) : nullptr;
      c.result = ModuleOutcomeName(r != nullptr ? r->outcome : ModuleOutcome::Skipped);
      if (r != nullptr) {
        c.note = r->note;
        c.archive = r->archive;
      }
      c.versionAfter = o.dryRun ? c.row.version : VersionNow(c.target.frame, c.target.slot);
      if (c.result != "complete") complete = false;
      if (!o.dryRun && c.result != "skipped") changed = true;
    } else if (!o.json && !o.quiet) {
      std::cout << c.target.position << ": " << UpdateActionName(c.row.action)
                << (c.row.reason.empty() ? "" : ", " + EscapedText(c.row.reason)) << "\n";
    } else if (c.result == "failed") {
      std::cerr << "tavrel-cli: " << c.target.position << ": " << EscapedText(c.note) << "\n";
    }
  }
  if (!o.json && !o.quiet) std::cout << std::flush;

  std::string result;
  if (toWrite.empty()) {
    result = refused ? "Nothing was updated: a chosen module has no sound image."
                     : "Nothing to update: every chosen module runs the version of its image "
                       "or a later one, or has no image.";
  } else if (o.dryRun) {
    result = complete ? "Dry run: nothing was erased, burnt or written."
                      : "Dry run: not every module would be worked on.";
  }
  if (!result.empty()) port.SayResult(result);
  // Else what the command ended with ("Update of firmware complete.").
  if (result.empty() && ran) result = ran->completionText;
  report["result"] = result.empty() ? nlohmann::json() : nlohmann::json(result);

  nlohmann::json modules = nlohmann::json::array();
  for (const Chosen& c : chosen) modules.push_back(ChosenJson(c, port));
  report["modules"] = std::move(modules);
  report["changed"] = changed;
  return complete ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli
