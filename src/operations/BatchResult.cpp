/*
 * Keeps one Entry per highlighted module, found by deviceIndex, and turns each module's end into
 * both a UI report and a history record. Concern points the UI and the history at a module.
 * Complete, Fail and Skip all go through Settle, which keeps only the first outcome of each
 * module. The destructor closes every entry never settled as skipped, so a command that returns
 * early still accounts for every module.
 */
#include "operations/BatchResult.h"

#include <algorithm>

namespace tavrel {

BatchResult::BatchResult(const std::vector<SelectedModule>& modules, const std::string& command)
    : history_(command, modules),
      verifyToHistory_([this](int deviceIndex, const VerifyResult& verify) {
        history_.Verified(deviceIndex, verify);
      }) {
  entries_.reserve(modules.size());
  for (const SelectedModule& m : modules) entries_.push_back({m.deviceIndex});
}

BatchResult::~BatchResult() {
  // Only modules without an outcome are reported here, so none is reported twice.
  for (Entry& e : entries_)
    if (!e.settled) {
      Ui().ReportModuleOutcome(e.deviceIndex, ModuleOutcome::Skipped, {});
      history_.Settle(e.deviceIndex, ModuleOutcome::Skipped, {});
    }
  // The UI stops naming a current module once the batch is over.
  Ui().SetCurrentModule({});
}

void BatchResult::Concern(const SelectedModule& module) {
  // Titles name a single frame's module by its slot alone.
  const std::string where = module.PositionText();
  // For example, a module whose position text is "3" shows as "Slot 3" in a single frame, and as
  // "3" alone when there are several frames.
  Ui().SetCurrentModule({module.deviceIndex, module.multiFrame ? where : "Slot " + where});
  history_.Concern(module.deviceIndex);
}

void BatchResult::UseFile(const SelectedModule& module, const std::string& path) {
  history_.UseFile(module.deviceIndex, path);
}

void BatchResult::SignedBy(const SelectedModule& module, const std::string& signer) {
  history_.SignedBy(module.deviceIndex, signer);
}

void BatchResult::ArchiveWritten(const SelectedModule& module, const std::string& path) {
  history_.ArchiveWritten(module.deviceIndex, path);
}

void BatchResult::Writing(const SelectedModule& module, std::uint32_t serialNumber,
                          const std::string& kept) {
  history_.Writing(module.deviceIndex, serialNumber, kept);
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
  Entry* e = Find(module);
  // An unknown module, or one already settled, is ignored; a Skip after a Fail leaves the module
  // Failed.
  if (e == nullptr || e->settled) return;
  e->settled = true;
  e->outcome = outcome;
  Ui().ReportModuleOutcome(e->deviceIndex, outcome, note);
  history_.Settle(e->deviceIndex, outcome, note);
}

// An unsettled entry counts as not complete; with no modules at all the result is true.
bool BatchResult::AllComplete() const {
  return std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) {
    return e.settled && e.outcome == ModuleOutcome::Complete;
  });
}

// A linear search that returns the first entry with the module's deviceIndex.
BatchResult::Entry* BatchResult::Find(const SelectedModule& module) {
  for (Entry& e : entries_)
    if (e.deviceIndex == module.deviceIndex) return &e;
  return nullptr;
}

}  // namespace tavrel
