// update: Archive and load of the default image into each chosen module
// that runs an older version, as a plan of the one batch runner. Modules
// that need nothing are reported and never touched, so a second run right
// after a successful one changes nothing. A module that could not be asked
// (another program holds it), and one named with -m that cannot be updated
// (no sound image, not in debug mode), is a failed row: the run does not
// end complete.
#include <sys/stat.h>

#include <ctime>
#include <iostream>
#include <map>
#include <set>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/JsonReport.h"
#include "cli/ModuleSelection.h"
#include "cli/Runs.h"
#include "cli/UpdateRows.h"
#include "instrument/ModuleEvents.h"
#include "modules/DevArray.h"
#include "history/ChecksumJson.h"
#include "engine/InstrumentLists.h"
#include "engine/TransferEstimate.h"
#include "engine/UpdateChoices.h"
#include "engine/UpdateCommand.h"
#include "engine/BatchReport.h"
#include "engine/RunOptions.h"
#include "platform/StaleTempFiles.h"
#include "platform/TempFiles.h"
#include "values/EscapedText.h"

namespace tavrel::cli {

namespace {

using Place = std::pair<int, int>;  // frame, slot

Place PlaceOf(int deviceIndex) {
  const CInstrument* d = g_DevArray.GetDevice(deviceIndex);
  return d == nullptr ? Place{-1, -1} : Place{d->framenum, d->slotnum};
}

// The version a module runs now (after the rescan), found by its place.
std::string VersionNow(const Place& place) {
  for (int i = 0; i < g_DevArray.GetCount(); ++i) {
    const CInstrument* d = g_DevArray.GetDevice(i);
    if (d == nullptr || d->framenum != place.first || d->slotnum != place.second) continue;
    return KnownVersion(d->fwmajor_ver, d->fwminor_ver);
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
  UpdateCandidate row;
  Place place;
  std::string result;  // "complete", "failed", "skipped", "unchanged"
  std::string note;
  std::string archive;
  std::string versionAfter;
  bool written = false;  // its erase began: it is not what it was
  std::optional<ChecksumReading> checksum;
};

// What the modules went through while the batch ran, by place.
struct Happenings {
  std::set<Place> erased;
  std::map<Place, ChecksumReading> checksums;
};

void SayExpectedDuration(const CliOptions& o, const std::vector<Chosen>& chosen) {
  if (o.quiet) return;
  std::uint64_t total = 0;
  std::string parts;
  for (const Chosen& c : chosen) {
    if (!UpdateWrites(c.row.action)) continue;
    const std::uint64_t bytes = SendFileBytes(c.row.image);
    total += EstimatedSendSeconds(bytes);
    parts += (parts.empty() ? "" : ", ") + c.row.position + ": " + std::to_string(bytes) +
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
  m["written"] = c.written;
  m["version_before"] = c.row.version.empty() ? nlohmann::json() : nlohmann::json(c.row.version);
  m["version_after"] = c.versionAfter.empty() ? nlohmann::json() : nlohmann::json(c.versionAfter);
  m["archive"] = c.archive.empty() ? nlohmann::json() : nlohmann::json(c.archive);
  m["checksum"] = c.checksum ? ChecksumJson<nlohmann::json>(*c.checksum) : nlohmann::json();
  std::vector<ShownMessage> own;
  for (const ShownMessage& shown : port.Shown())
    if (shown.device == c.row.deviceIndex) own.push_back(shown);
  m["messages"] = MessagesJson(own);
  return m;
}

// A row that update leaves alone, or cannot work on; named: whether -m
// asked for it. A module that runs its application at its image's version
// (or a later one) needs nothing; one that would need the image cannot get
// it there.
Chosen NotWritten(const UpdateCandidate& row, bool named) {
  Chosen c{row, PlaceOf(row.deviceIndex), "unchanged", {}, {}, row.version, false, {}};
  const bool wouldNeedIt =
      row.action == UpdateAction::NotInDebugMode && row.imageNewer.value_or(true);
  const bool cannot = row.action == UpdateAction::InUse ||
                      (named && (row.action == UpdateAction::NoImage || wouldNeedIt));
  if (cannot) {
    c.result = "failed";
    c.note = ReasonText(row);
  }
  return c;
}

// The text a run that wrote nothing ends with.
std::string NothingWrittenText(const std::vector<Chosen>& chosen) {
  bool failed = false;
  bool onlyNoImage = true;
  for (const Chosen& c : chosen) {
    if (c.result != "failed") continue;
    failed = true;
    onlyNoImage = onlyNoImage && c.row.action == UpdateAction::NoImage;
  }
  if (!failed)
    return "Nothing to update: every chosen module runs the version of its image or a later one, "
           "or has no image.";
  return onlyNoImage ? "Nothing was updated: a chosen module has no sound image."
                     : "Nothing was updated: not every chosen module could be updated.";
}

}  // namespace

int RunUpdate(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;
  RunOptions options = UpdateRunOptions(o.verify, o.dryRun, UpdateChoicesOf(o));
  options.withoutHistory = o.withoutHistory;
  // Start-up sweeps only the folders it knows: what a killed update left in
  // an archive folder of the user's own goes now (this is the only run).
  if (!o.dryRun && !o.update.archiveDir.empty())
    RemoveStaleTempFiles(GetTempDirectory(), {o.update.archiveDir}, std::time(nullptr));
  const std::vector<UpdateCandidate> rows = UpdateCandidates(session.App(), options.update);

  // --all is every module; -m names modules of either list, and those of
  // the lower list can only fail.
  std::vector<Chosen> chosen;
  std::vector<ModuleRequest> upperRequests;
  std::set<int> lowerNamed;
  const InstrumentLines& lines = port.Lines();
  if (o.update.all) {
    for (const UpdateCandidate& c : rows)
      if (c.listPosition >= 0)
        upperRequests.push_back({c.position});
  } else {
    for (const ModuleRequest& r : o.modules) {
      const int lower = LowerListEntry(r.position, lines, g_DevArray);
      if (lower < 0) {
        upperRequests.push_back(r);
      } else {
        const int device = lines.unsupported[static_cast<std::size_t>(lower)].deviceIndex;
        if (!lowerNamed.insert(device).second) {
          port.Say("position " + r.position + " names a module already named", true);
          return kExitUsage;
        }
      }
    }
  }
  std::vector<TargetModule> targets;
  std::string error;
  if (!SelectModules(upperRequests, lines, g_DevArray, targets, error)) {
    port.Say(error, true);
    return kExitUsage;
  }

  std::vector<TargetModule> toWrite;
  for (TargetModule& t : targets) {
    const UpdateCandidate* row = RowOf(rows, t.deviceIndex);
    if (row == nullptr) continue;
    if (UpdateWrites(row->action)) {
      toWrite.push_back(t);
      chosen.push_back({*row, PlaceOf(row->deviceIndex), "unchanged", {}, {}, row->version, false, {}});
    } else {
      chosen.push_back(NotWritten(*row, !o.update.all));
    }
  }
  for (const UpdateCandidate& row : rows)
    if (row.listPosition < 0 && (o.update.all || lowerNamed.count(row.deviceIndex) != 0))
      chosen.push_back(NotWritten(row, !o.update.all));
  report["dry_run"] = o.dryRun;

  // Whether a module was written is whether its erase was sent.
  Happenings happened;
  const ModuleEventObserver observer(
      [&happened](int frame, int slot) { happened.erased.insert({frame, slot}); }, nullptr);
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
  bool complete = true;
  std::string missed;  // the modules left as they were although chosen
  for (Chosen& c : chosen) {
    if (UpdateWrites(c.row.action)) {
      const ModuleReport* r = ran ? ran->Find(c.row.deviceIndex) : nullptr;
      c.result = ModuleOutcomeName(r != nullptr ? r->outcome : ModuleOutcome::Skipped);
      if (r != nullptr) {
        c.note = r->note;
        c.archive = r->archive;
        c.checksum = r->checksum;
      }
      c.versionAfter = o.dryRun ? c.row.version : VersionNow(c.place);
      c.written = !o.dryRun && happened.erased.count(c.place) != 0;
      if (c.result != "complete") complete = false;
      changed = changed || c.written;
      continue;
    }
    if (c.result == "failed") {
      complete = false;
      missed += (missed.empty() ? "" : ", ") + c.row.position;
    }
    // A failed row says why, as a failed module of a command does; one left
    // alone says what update saw.
    if (!o.json && !o.quiet)
      std::cout << c.row.position << ": "
                << (c.result == "failed" ? EscapedText(c.note)
                                         : UpdateActionName(c.row.action) +
                                               (c.row.reason.empty() ? "" : ", " + ReasonText(c.row)))
                << "\n";
    else if (c.result == "failed")
      std::cerr << "tavrel-cli: " << c.row.position << ": " << EscapedText(c.note) << "\n";
  }
  if (!o.json && !o.quiet) std::cout << std::flush;

  std::string result;
  if (toWrite.empty()) {
    result = NothingWrittenText(chosen);
  } else if (o.dryRun) {
    result = complete ? "Dry run: nothing was erased, burnt or written."
                      : "Dry run: not every module would be worked on.";
  } else if (!missed.empty()) {
    // The batch may have ended complete; the run did not.
    result = "Not every chosen module was updated: " + missed + " could not be.";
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
