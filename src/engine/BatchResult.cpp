/*
 * Keeps each module's report entry and its history record in step while a firmware command runs.
 * The constructor makes one entry per selected module, in the given order, and hooks the
 * shown-code listener, the read-back observer and the checksum observer so that what arrives is
 * filed under the right module. Concern marks the module at hand, and Complete, Fail and Skip
 * settle a module once, telling the front end and the history. Finish settles what is still open
 * as skipped and must run before a rescan renumbers devices; the destructor finishes and puts back
 * the listener it replaced.
 */
#include "engine/BatchResult.h"

#include "instrument/Instrument.h"
#include "engine/CommandSpec.h"
#include "engine/RunOptions.h"

namespace tavrel {

BatchResult::BatchResult(const std::vector<SelectedModule>& modules, const CommandSpec& spec,
                         const RunOptions& options)
    : history_(spec.history, spec.writes, options.dryRun, options.withoutHistory, modules),
      verifyObserver_([this](int deviceIndex, const VerifyResult& verify) {
        if (ModuleReport* m = Find(deviceIndex)) m->verify = verify;
        history_.Verified(deviceIndex, verify);
      }),
      checksums_(nullptr, [this](int frame, int slot, const ChecksumReading& reading) {
        for (ModuleReport& m : report_.modules)
          if (!m.reached && m.frame == frame && m.slot == slot) m.checksum = reading;
      }) {
  report_.command = spec.history;
  report_.dryRun = options.dryRun;
  report_.modules.reserve(modules.size());
  for (const SelectedModule& m : modules) {
    ModuleReport r;
    r.deviceIndex = m.deviceIndex;
    r.frame = m.device->framenum;
    r.slot = m.device->slotnum;
    r.position = m.PositionText();
    r.where = m.TitleName();
    r.versionBefore = history_.VersionBefore(m.deviceIndex);
    report_.modules.push_back(std::move(r));
  }
  // The codes of the messages shown while a module is in hand are its own.
  previousListener_ = SetShownCodeListener([this](unsigned code) {
    if (ModuleReport* m = Find(current_)) m->codes.push_back(code);
    history_.Message(current_, code);
    if (previousListener_) previousListener_(code);
  });
}

BatchResult::~BatchResult() {
  Finish();
  SetShownCodeListener(std::move(previousListener_));
}

void BatchResult::Finish() {
  // This guard matters after TakeReport has moved report_ out: the destructor calls Finish again
  // and must not touch the moved-from modules.
  if (finished_) return;
  finished_ = true;
  for (ModuleReport& m : report_.modules)
    if (!m.reached) {
      m.reached = true;
      m.outcome = ModuleOutcome::Skipped;
      Ui().ReportModuleOutcome(m.deviceIndex, ModuleOutcome::Skipped, {});
      history_.Settle(m.deviceIndex, ModuleOutcome::Skipped, {});
    }
  current_ = -1;
  Ui().SetCurrentModule({});
}

// Finish runs first so that the report handed out has every module settled. Once the report is
// taken, Report() no longer holds it.
BatchReport BatchResult::TakeReport() {
  Finish();
  return std::move(report_);
}

void BatchResult::Concern(const SelectedModule& module) {
  const ModuleReport* m = Find(module.deviceIndex);
  if (m == nullptr) return;
  current_ = module.deviceIndex;
  Ui().SetCurrentModule({module.deviceIndex, m->where});
}

void BatchResult::UseFile(const SelectedModule& module, const std::string& path) {
  if (ModuleReport* m = Find(module.deviceIndex)) m->file = path;
  history_.UseFile(module.deviceIndex, path);
}

void BatchResult::SignedBy(const SelectedModule& module, const std::string& signer) {
  history_.SignedBy(module.deviceIndex, signer);
}

void BatchResult::ArchiveWritten(const SelectedModule& module, const std::string& path) {
  if (ModuleReport* m = Find(module.deviceIndex)) m->archive = path;
  history_.ArchiveWritten(module.deviceIndex, path);
}

bool BatchResult::Writing(const SelectedModule& module, std::uint32_t serialNumber,
                          const std::string& kept, const std::string& reason) {
  if (ModuleReport* m = Find(module.deviceIndex)) m->kept = kept;
  return history_.Writing(module.deviceIndex, serialNumber, kept, reason);
}

void BatchResult::KeptFor(const SelectedModule& module, const std::string& kept) {
  if (ModuleReport* m = Find(module.deviceIndex)) m->kept = kept;
  history_.KeptFor(module.deviceIndex, kept);
}

void BatchResult::MayHoldPartImage(const SelectedModule& module) {
  history_.Partial(module.deviceIndex);
}

void BatchResult::Complete(const SelectedModule& module, const std::string& note) {
  Settle(module, ModuleOutcome::Complete, note);
}

void BatchResult::Fail(const SelectedModule& module, const std::string& note) {
  Settle(module, ModuleOutcome::Failed, note);
}

void BatchResult::Skip(const SelectedModule& module, const std::string& note) {
  Settle(module, ModuleOutcome::Skipped, note);
}

void BatchResult::Settle(const SelectedModule& module, ModuleOutcome outcome,
                         const std::string& note) {
  ModuleReport* m = Find(module.deviceIndex);
  // The first outcome wins: a Complete after a Fail, or a Skip from Finish after either, changes
  // nothing.
  if (m == nullptr || m->reached) return;
  m->reached = true;
  m->outcome = outcome;
  m->note = note;
  if (outcome == ModuleOutcome::Complete) m->kept.clear();  // a completed write keeps no image
  // What is shown after a module's end (the rescan, the run's result) is
  // not about it.
  if (current_ == module.deviceIndex) current_ = -1;
  Ui().ReportModuleOutcome(m->deviceIndex, outcome, note);
  // versionAfter is copied from the record the history settled, so the report and the history give
  // the same version.
  const HistoryRecord& record = history_.Settle(m->deviceIndex, outcome, note);
  m->versionAfter = record.versionAfter;
}

ModuleReport* BatchResult::Find(int deviceIndex) {
  // A negative index is the "no module" value of current_, so it never matches an entry.
  if (deviceIndex < 0) return nullptr;
  for (ModuleReport& m : report_.modules)
    if (m.deviceIndex == deviceIndex) return &m;
  return nullptr;
}

}  // namespace tavrel
