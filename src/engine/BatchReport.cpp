/*
 * Answers questions about a settled BatchReport and turns its modules into the entries the end
 * message lists for each.
 */
#include "engine/BatchReport.h"

#include <algorithm>

#include "engine/CompletionMessage.h"

namespace tavrel {

// An empty list is not complete: all_of alone would answer true when there are no modules.
bool BatchReport::AllComplete() const {
  return !modules.empty() && std::all_of(modules.begin(), modules.end(), [](const ModuleReport& m) {
    return m.outcome == ModuleOutcome::Complete;
  });
}

bool BatchReport::AnyWorkedOn() const {
  return std::any_of(modules.begin(), modules.end(),
                     [](const ModuleReport& m) { return m.outcome != ModuleOutcome::Skipped; });
}

const ModuleReport* BatchReport::Find(int deviceIndex) const {
  for (const ModuleReport& m : modules)
    if (m.deviceIndex == deviceIndex) return &m;
  return nullptr;
}

// Each module contributes the last code shown for it, or 0 when none was shown; codes {12, 40}
// give 40.
std::vector<ModuleEnd> ModuleEnds(const BatchReport& report) {
  std::vector<ModuleEnd> ends;
  for (const ModuleReport& m : report.modules)
    ends.push_back({m.where, m.outcome, m.note, m.codes.empty() ? 0u : m.codes.back()});
  return ends;
}

}  // namespace tavrel
